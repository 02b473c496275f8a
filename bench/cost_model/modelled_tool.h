#pragma once
// A copy of Quorvel.exe with the Windows cost model in it (cost_model.h), for the benchmarks that
// measure the tool at a player's Windows costs.

#include <windows.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "bench/cost_model/cost_model.h"
#include "tools/practice/practice_driver.h"

namespace cost_model {

// The costs the model puts into the tools started from here on: modelled, each screen read waits
// readMs and timers run on the system tick; otherwise Wine's own costs, counted alike.
inline void UseModelInToolsStarted(bool modelled, DWORD readMs) {
    SetEnvironmentVariableW(kReadMsVariable, std::to_wstring(modelled ? readMs : 0).c_str());
    SetEnvironmentVariableW(kTickVariable, modelled ? L"1" : L"0");
}

// Quorvel.exe's bytes with its import of the replaced DLL renamed to the model's, which forwards it.
// Empty, with the reason in why, when the exe is not as the model expects.
inline std::string PatchedTool(const std::string& tool, std::string& why) {
    std::ifstream file(tool.empty() ? practice::ProgramDirectory() + "Quorvel.exe" : tool, std::ios::binary);
    std::string image((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    auto at = [&](DWORD offset, DWORD size) { return offset + size <= image.size() ? image.data() + offset : nullptr; };
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(at(0, sizeof(IMAGE_DOS_HEADER)));
    const auto* nt =
        dos ? reinterpret_cast<const IMAGE_NT_HEADERS32*>(at(dos->e_lfanew, sizeof(IMAGE_NT_HEADERS32))) : nullptr;
    if (!nt || nt->Signature != IMAGE_NT_SIGNATURE) {
        why = "Quorvel.exe is missing or not a PE32 image";
        return {};
    }
    const auto* sections = IMAGE_FIRST_SECTION(nt);
    auto fileOffset = [&](DWORD rva) -> DWORD {
        for (WORD i = 0; i < nt->FileHeader.NumberOfSections; ++i) {
            const IMAGE_SECTION_HEADER& section = sections[i];
            if (rva >= section.VirtualAddress && rva < section.VirtualAddress + section.SizeOfRawData)
                return rva - section.VirtualAddress + section.PointerToRawData;
        }
        return 0;
    };
    const DWORD imports = fileOffset(nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT].VirtualAddress);
    for (DWORD offset = imports; imports; offset += sizeof(IMAGE_IMPORT_DESCRIPTOR)) {
        const auto* import =
            reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(at(offset, sizeof(IMAGE_IMPORT_DESCRIPTOR)));
        if (!import || !import->Name) break;
        char* name = at(fileOffset(import->Name), sizeof kReplacedDll);
        if (!name || _stricmp(name, kReplacedDll) != 0) continue;
        // The model forwards one function of that DLL: any other import would find nothing there.
        for (DWORD thunk = fileOffset(import->OriginalFirstThunk);; thunk += sizeof(DWORD)) {
            const auto* entry = reinterpret_cast<const DWORD*>(at(thunk, sizeof(DWORD)));
            if (!entry || !*entry) break;
            const char* function = at(fileOffset(*entry) + 2, 1);
            if (IMAGE_SNAP_BY_ORDINAL32(*entry) || !function ||
                std::string(function) != kForwardedFunction) {
                why = std::string("Quorvel.exe imports more than ") + kForwardedFunction + " from " +
                      kReplacedDll + ": forward it in bench/cost_model/qcost.def";
                return {};
            }
        }
        std::fill(name, name + sizeof kReplacedDll - 1, '\0');
        std::copy(kDllName, kDllName + sizeof kDllName - 1, name);
        return image;
    }
    why = std::string("Quorvel.exe no longer imports ") + kReplacedDll +
          ": the model needs another import to take";
    return {};
}

// A folder of its own with the patched copy of the tool and the model beside it.
class ModelledToolFolder {
public:
    // settings: the text of the folder's Quorvel.ini; empty: none.
    explicit ModelledToolFolder(const std::string& settings = "") : folder_(settings) {}
    bool Make(const std::string& tool, std::string& why) {
        const std::string image = PatchedTool(tool, why);
        if (image.empty() || folder_.path().empty()) return false;
        std::ofstream copy(folder_.path() + "Quorvel.exe", std::ios::binary | std::ios::trunc);
        copy.write(image.data(), static_cast<std::streamsize>(image.size()));
        dll_ = folder_.path() + kDllName;
        if (!CopyFileA((practice::ProgramDirectory() + kDllName).c_str(), dll_.c_str(), FALSE)) {
            why = std::string(kDllName) + " is not built beside the benchmark";
            return false;
        }
        return true;
    }
    ~ModelledToolFolder() {
        if (!dll_.empty()) DeleteFileA(dll_.c_str());
    }
    const std::string& path() const { return folder_.path(); }

private:
    practice::ToolFolder folder_;
    std::string dll_;
};

}  // namespace cost_model
