# Programs that run during a cross build (the generators) are built for the build machine, so the
# build needs no Wine; Wine only runs what was built. The same source tree is configured again with
# the build machine's default compiler and QUORVEL_HOST_TOOLS set, which builds the generators alone
# into QUORVEL_HOST_TOOLS_DIR. Custom commands run them from there and depend on quorvel_host_tools.
include(ExternalProject)
set(QUORVEL_HOST_TOOLS_DIR ${CMAKE_BINARY_DIR}/host-tools)
ExternalProject_Add(quorvel_host_tools
    SOURCE_DIR ${QUORVEL_ROOT}
    BINARY_DIR ${QUORVEL_HOST_TOOLS_DIR}
    CMAKE_ARGS -DQUORVEL_HOST_TOOLS=ON -DCMAKE_BUILD_TYPE=Release
    INSTALL_COMMAND ""
    # Its own make decides what is out of date, so a changed palette rebuilds the writer.
    BUILD_ALWAYS ON
    BUILD_BYPRODUCTS ${QUORVEL_HOST_TOOLS_DIR}/skin_writer)
