/*
 * Sends real window messages to a test window and checks which interceptor handlers run, with
 * which arguments, and what still reaches the window below. Probes append to the shared list calls
 * and answer from probeAnswers, while MessageRecorder, installed before the interceptor attaches,
 * notes what was passed on and supplies the window's answers. Handlers are plain functions without
 * a context argument, so tests talk to them through globals, which SetUp or the test itself must
 * reset first. Window procedures are stored in a LONG, so the code builds for 32 bits only.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

#include "events/intercept.h"
#include "events/test_windows.h"
#include "framework/subclass.h"

using test_windows::MessageRecorder;
using test_windows::TestWindow;

namespace {

// One handler run. The defaulted comparison lets a test compare the whole list of runs at once, so
// order, arguments and unexpected extra runs are checked together.
struct Call {
    int tag;
    std::vector<std::int32_t> arguments;
    friend bool operator==(const Call&, const Call&) = default;
};

// Shared by the probes and cleared in SetUp. Tests that send several rounds clear it again between
// them, or earlier runs would count in the next comparison.
std::vector<Call> calls;
// What each tagged probe answers; 1 (pass on) when not set.
std::map<int, std::int32_t> probeAnswers;

// Looks the answer up at the time of the call, so a test can change what a probe answers after the
// probe has been added.
std::int32_t Answer(int tag) {
    const auto found = probeAnswers.find(tag);
    return found == probeAnswers.end() ? 1 : found->second;
}

// One probe for every list shape; the tag tells the lists apart.
template <int Tag, typename... Words>
std::int32_t WINAPI Probe(Words... words) {
    // A probe without parameters, such as NotifyProbe, records an empty argument list.
    calls.push_back({Tag, {words...}});
    return Answer(Tag);
}

// These variable templates fix the parameter list of Probe for one kind of handler, so a test
// names only the tag and still gets a pointer of the type the Add method takes.
template <int Tag>
constexpr MouseHandler MouseProbe = &Probe<Tag, std::int32_t, std::int32_t, std::int32_t>;
template <int Tag>
constexpr KeyHandler KeyProbe = &Probe<Tag, std::int32_t, std::int32_t>;
template <int Tag>
constexpr MessageHandler MessageProbe = &Probe<Tag, std::int32_t, std::int32_t>;
template <int Tag>
constexpr NotifyHandler NotifyProbe = &Probe<Tag>;

// A character handler answers with the character to pass on, so the default answer 1 is turned
// into the character itself. Another answer goes out as it is: with 0 set, the character is
// stopped.
template <int Tag>
std::int32_t WINAPI CharProbe(std::int32_t character) {
    calls.push_back({Tag, {character}});
    return Answer(Tag) == 1 ? character : Answer(Tag);
}

// Records tag 0, which no entry of Tag uses, since that enum starts at 1.
std::int32_t WINAPI TurnAIntoB(std::int32_t character) {
    calls.push_back({0, {character}});
    return character == 'a' ? 'b' : character;
}

enum Tag {
    kMouseMove = 1, kLeftDown, kLeftUp, kLeftDoubleClick, kRightDown, kRightUp, kKeyDown, kKeyUp, kChar,
    kSpare, kClose, kQuit, kMessage, kFirst, kSecond,
};

std::vector<int> TagsCalled() {
    std::vector<int> tags;
    for (const Call& call : calls) tags.push_back(call.tag);
    return tags;
}

// A handle value that names no window, for records that can never be subclassed.
HWND UnusedHandle(std::uintptr_t n) {
    // Different n below 32768 give different odd low words, and the step of 0x10000 leaves the low
    // word alone. Two such numbers therefore never give the same handle: 0 starts at 0x7FF00001, 1
    // at 0x7FF00003.
    for (std::uintptr_t value = 0x7FF00001 + 2 * n;; value += 0x10000) {
        const auto hwnd = reinterpret_cast<HWND>(value);
        if (!IsWindow(hwnd)) return hwnd;
    }
}

// Only this thread's view of the keys is changed, so other tests on the screen are not disturbed.
void HoldKeys(std::initializer_list<int> keys) {
    // Starts from an array of zeros, so keys that are not named go up; an empty list releases them
    // all. The high bit, 0x80, marks a key as down.
    BYTE state[256]{};
    for (int key : keys) state[key] = 0x80;
    SetKeyboardState(state);
}

// Gives each test a fresh window, with the recorder already in place and no key held. Nothing is
// attached to the interceptor here: a test that adds no handler has a window without a record.
class Intercept : public ::testing::Test {
protected:
    void SetUp() override {
        test_windows::EnsureInterceptor();
        calls.clear();
        probeAnswers.clear();
        MessageRecorder::Reset();
        HoldKeys({});
        // Installed before a test adds its first handler, so the interceptor lies above the
        // recorder and the recorder sees only what the interceptor lets through.
        MessageRecorder::Install(window->handle());
    }
    void TearDown() override { HoldKeys({}); }

    HWND hwnd() const { return window->handle(); }
    // Positions count from 1, hence the subtraction. Looking up goes through AttachWindow, so
    // asking for an unknown handle would add a record for it.
    const InterceptRecord& RecordOf(HWND handle) {
        return InterceptRegistry[static_cast<std::size_t>(interceptorObject->AttachWindow(handle)) - 1];
    }
    std::size_t SeenByWindow(UINT message) const { return MessageRecorder::Seen(hwnd(), message).size(); }

    // Held by pointer so that a test can destroy the window before it ends. After that hwnd() must
    // not be called, as it reads through this pointer.
    std::unique_ptr<TestWindow> window = std::make_unique<TestWindow>();
};

}  // namespace

namespace {
std::int32_t WINAPI NoArguments() { return 100; }
// The weights make the order visible: 4 and 2 give 42, swapped they would give 24.
std::int32_t WINAPI TwoArguments(std::int32_t a, std::int32_t b) { return a * 10 + b; }
std::int32_t WINAPI TwelveArguments(std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t d, std::int32_t e,
                                    std::int32_t f, std::int32_t g, std::int32_t h, std::int32_t i, std::int32_t j,
                                    std::int32_t k, std::int32_t l) {
    // For 1 to 12 the first eleven terms come to 6, and the twelfth takes away 12000, which gives
    // -11994. The large weight shows that the last argument arrived in its place.
    return a - b + c - d + e - f + g - h + i - j + k - l * 1000;
}
}  // namespace

// A WINAPI routine removes its own arguments from the stack, so the number passed must match what
// the routine takes. Values after the first gap are ignored: {4, 2, none, 9, 9} calls with two
// arguments, and a gap in front calls with none.
TEST(InvokeHandler, CallsWithTheValuesGivenUpToTheFirstNotGiven) {
    struct Case {
        HandlerAddress routine;
        HandlerArguments arguments;
        std::int32_t expected;
    };
    const auto address = [](auto routine) { return reinterpret_cast<HandlerAddress>(routine); };
    const Case cases[] = {
        {address(NoArguments), {}, 100},
        {address(NoArguments), {std::nullopt, 5, 6}, 100},
        {address(TwoArguments), {4, 2}, 42},
        {address(TwoArguments), {4, 2, std::nullopt, 9, 9}, 42},
        {address(TwelveArguments), {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, -11994},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(InvokeHandler(c.routine, c.arguments), c.expected);
    }
}

// The procedure that PassToTheProcedureBelow forwards to. It must be set before a message arrives
// at the layered window; the test sets it from the result of SetWindowLongA, which is the
// procedure just replaced.
WNDPROC procedureBelow = nullptr;
LRESULT CALLBACK PassToTheProcedureBelow(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return CallWindowProcA(procedureBelow, hwnd, message, wParam, lParam);
}

TEST_F(Intercept, AttachingTwiceKeepsOnePositionAndOneSubclass) {
    const auto before = reinterpret_cast<WNDPROC>(GetWindowLongA(hwnd(), GWL_WNDPROC));
    const std::int32_t position = interceptorObject->AttachWindow(hwnd());
    const std::size_t records = InterceptRegistry.size();
    // A new record goes to the end, so its position, counted from 1, equals the number of records.
    EXPECT_EQ(position, static_cast<std::int32_t>(records));
    EXPECT_EQ(interceptorObject->AttachWindow(hwnd()), position);
    interceptorObject->AddMouseMoveHandler(hwnd(), MouseProbe<kMouseMove>);
    interceptorObject->AddMouseMoveHandler(hwnd(), MouseProbe<kMouseMove>);
    EXPECT_EQ(InterceptRegistry.size(), records);
    // Still the procedure read before the first attach, so the later attach and the two added
    // handlers put no second layer in between.
    EXPECT_EQ(framework::ProcedureBeneath(hwnd(), InterceptWindowProc), before);
    EXPECT_EQ(reinterpret_cast<WNDPROC>(GetWindowLongA(hwnd(), GWL_WNDPROC)), &InterceptWindowProc);

    // A later attach leaves the procedure alone: one layered over the interceptor stays in place.
    procedureBelow = reinterpret_cast<WNDPROC>(
        SetWindowLongA(hwnd(), GWL_WNDPROC, reinterpret_cast<LONG>(&PassToTheProcedureBelow)));
    EXPECT_EQ(interceptorObject->AttachWindow(hwnd()), position);
    EXPECT_EQ(reinterpret_cast<WNDPROC>(GetWindowLongA(hwnd(), GWL_WNDPROC)), &PassToTheProcedureBelow);
    // Takes the extra layer off again, which leaves InterceptWindowProc as the window's procedure
    // for the message sent below.
    SetWindowLongA(hwnd(), GWL_WNDPROC, reinterpret_cast<LONG>(procedureBelow));

    // Stored twice, the routine runs twice; the window still gets the message once.
    SendMessageW(hwnd(), WM_MOUSEMOVE, 0, MAKELPARAM(1, 2));
    EXPECT_EQ(calls.size(), 2u);
    EXPECT_EQ(SeenByWindow(WM_MOUSEMOVE), 1u);
}

// A record does not depend on subclassing: the handler is stored although there is no window and
// therefore no procedure beneath.
TEST_F(Intercept, HandleThatCannotBeSubclassedStillGetsARecord) {
    const HWND notAWindow = UnusedHandle(0);
    const std::size_t records = InterceptRegistry.size();
    interceptorObject->AddCloseHandler(notAWindow, NotifyProbe<kClose>);
    ASSERT_EQ(InterceptRegistry.size(), records + 1);
    const InterceptRecord& record = InterceptRegistry.back();
    EXPECT_EQ(record.windowHandle, notAWindow);
    EXPECT_EQ(framework::ProcedureBeneath(notAWindow, InterceptWindowProc), nullptr);
    // A handler list begins with an empty entry, so the first handler added stands at index 1.
    EXPECT_EQ(record.closeHandlers, (HandlerList{0, reinterpret_cast<HandlerAddress>(NotifyProbe<kClose>)}));
}

// The procedure is called directly because this window was never attached. The recorder would
// answer 77 if the message were passed on, and a WM_CLOSE passed on could destroy the window; the
// zero, the empty record and the living window rule out both.
TEST_F(Intercept, MessageOfAWindowWithoutRecordIsAnsweredZero) {
    MessageRecorder::answers()[kMessage32885] = 77;
    EXPECT_EQ(InterceptWindowProc(hwnd(), kMessage32885, 1, 2), 0);
    EXPECT_EQ(InterceptWindowProc(hwnd(), WM_CLOSE, 0, 0), 0);
    EXPECT_TRUE(MessageRecorder::seen().empty());
    EXPECT_TRUE(IsWindow(hwnd()));
}

// Every list gets a probe with its own tag, so a message served from the wrong list shows up as a
// wrong tag. The system key messages share the lists of the ordinary ones.
TEST_F(Intercept, EachMessageReachesItsOwnList) {
    interceptorObject->AddMouseMoveHandler(hwnd(), MouseProbe<kMouseMove>);
    interceptorObject->AddLeftDownHandler(hwnd(), MouseProbe<kLeftDown>);
    interceptorObject->AddLeftUpHandler(hwnd(), MouseProbe<kLeftUp>);
    interceptorObject->AddLeftDoubleClickHandler(hwnd(), MouseProbe<kLeftDoubleClick>);
    interceptorObject->AddRightDownHandler(hwnd(), MouseProbe<kRightDown>);
    interceptorObject->AddRightUpHandler(hwnd(), MouseProbe<kRightUp>);
    interceptorObject->AddKeyDownHandler(hwnd(), KeyProbe<kKeyDown>);
    interceptorObject->AddKeyUpHandler(hwnd(), KeyProbe<kKeyUp>);
    interceptorObject->AddCharHandler(hwnd(), CharProbe<kChar>);
    interceptorObject->AddSpareHandler(hwnd(), reinterpret_cast<HandlerAddress>(NotifyProbe<kSpare>));
    interceptorObject->AddCloseHandler(hwnd(), NotifyProbe<kClose>);
    interceptorObject->AddQuitHandler(hwnd(), NotifyProbe<kQuit>);
    interceptorObject->AddMessage32885Handler(hwnd(), MessageProbe<kMessage>);
    // The window's own closing is not under test here.
    MessageRecorder::answers()[WM_CLOSE] = 0;

    struct Case {
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
        std::vector<Call> expected;
    };
    // Coordinates come from signed division of lParam by 65536: the quotient is y, the remainder
    // x, rounded toward zero. So 262139 gives 3 and 65531, not -5 for x, while -196603 gives -2
    // and -65531, and -131077 gives -2 and -5. The last mouse argument is the modifier mask, 0
    // here even with MK_LBUTTON in wParam, since no modifier key is held.
    const std::vector<Case> cases = {
        {WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(100, 200), {{kMouseMove, {100, 200, 0}}}},
        {WM_LBUTTONDOWN, 0, 262139, {{kLeftDown, {65531, 3, 0}}}},
        {WM_LBUTTONUP, 0, -196603, {{kLeftUp, {-65531, -2, 0}}}},
        {WM_LBUTTONDBLCLK, 0, -131077, {{kLeftDoubleClick, {-5, -2, 0}}}},
        {WM_RBUTTONDOWN, 0, MAKELPARAM(3, 4), {{kRightDown, {3, 4, 0}}}},
        {WM_RBUTTONUP, 0, MAKELPARAM(5, 6), {{kRightUp, {5, 6, 0}}}},
        {WM_KEYDOWN, 'A', 0x001E0001, {{kKeyDown, {'A', 0}}}},
        {WM_SYSKEYDOWN, VK_F4, 0x203E0001, {{kKeyDown, {VK_F4, 0}}}},
        {WM_KEYUP, 'A', static_cast<LPARAM>(0xC01E0001), {{kKeyUp, {'A', 0}}}},
        {WM_SYSKEYUP, VK_F4, static_cast<LPARAM>(0xE03E0001), {{kKeyUp, {VK_F4, 0}}}},
        {WM_CHAR, 'a', 0x001E0001, {{kChar, {'a'}}}},
        {WM_CLOSE, 0, 0, {{kClose, {}}}},
        {WM_QUIT, 0, 0, {{kQuit, {}}}},
        {kMessage32885, 7, -9, {{kMessage, {7, -9}}}},
        // No message serves the spare list; these two only come near it.
        {WM_COMMAND, 0, 0, {}},
        {WM_CTLCOLOREDIT, 0, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        calls.clear();
        SendMessageW(hwnd(), c.message, c.wParam, c.lParam);
        EXPECT_EQ(calls, c.expected);
    }
}

TEST_F(Intercept, AnswerZeroKeepsTheMessageFromLaterHandlersAndTheWindow) {
    interceptorObject->AddMouseMoveHandler(hwnd(), MouseProbe<kFirst>);
    interceptorObject->AddMouseMoveHandler(hwnd(), MouseProbe<kSecond>);
    interceptorObject->AddKeyDownHandler(hwnd(), KeyProbe<kFirst>);
    interceptorObject->AddKeyDownHandler(hwnd(), KeyProbe<kSecond>);
    interceptorObject->AddQuitHandler(hwnd(), NotifyProbe<kFirst>);
    interceptorObject->AddQuitHandler(hwnd(), NotifyProbe<kSecond>);
    for (UINT message : {WM_MOUSEMOVE, WM_KEYDOWN, WM_QUIT}) {
        SCOPED_TRACE(message);
        // The answer -1 shows that only zero stops a message: any negative value would be easy to
        // mistake for a refusal.
        for (std::int32_t firstAnswer : {0, 1, -1}) {
            calls.clear();
            MessageRecorder::Reset();
            // With 55 as the window's own answer, the result tells a message that got through from
            // one that was stopped, which returns 0.
            MessageRecorder::answers()[message] = 55;
            probeAnswers[kFirst] = firstAnswer;
            const LRESULT result = SendMessageW(hwnd(), message, 0, 0);
            if (firstAnswer == 0) {
                EXPECT_EQ(TagsCalled(), (std::vector<int>{kFirst}));
                EXPECT_EQ(SeenByWindow(message), 0u);
                EXPECT_EQ(result, 0);
            } else {
                EXPECT_EQ(TagsCalled(), (std::vector<int>{kFirst, kSecond}));
                EXPECT_EQ(SeenByWindow(message), 1u);
                EXPECT_EQ(result, 55);
            }
        }
    }
}

// The answer of one handler is the input of the next: 'a' becomes 'b' in the first, the second is
// called with 'b', and the window receives 'b' too. The lParam of the original message stays
// unchanged.
TEST_F(Intercept, CharacterHandlersChainAndReplaceTheCharacter) {
    interceptorObject->AddCharHandler(hwnd(), TurnAIntoB);
    interceptorObject->AddCharHandler(hwnd(), CharProbe<kSecond>);
    SendMessageA(hwnd(), WM_CHAR, 'a', 0x001E0001);
    EXPECT_EQ(calls, (std::vector<Call>{{0, {'a'}}, {kSecond, {'b'}}}));
    const auto seen = MessageRecorder::Seen(hwnd(), WM_CHAR);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].wParam, static_cast<WPARAM>('b'));
    EXPECT_EQ(seen[0].lParam, 0x001E0001);
}

TEST_F(Intercept, CharacterAnswerZeroKeepsWmCharFromTheWindow) {
    interceptorObject->AddCharHandler(hwnd(), CharProbe<kFirst>);
    interceptorObject->AddCharHandler(hwnd(), CharProbe<kSecond>);
    probeAnswers[kFirst] = 0;
    EXPECT_EQ(SendMessageA(hwnd(), WM_CHAR, 'a', 0), 0);
    EXPECT_EQ(TagsCalled(), (std::vector<int>{kFirst}));
    EXPECT_EQ(SeenByWindow(WM_CHAR), 0u);
}

TEST_F(Intercept, CloseHandlerAnsweringZeroKeepsTheWindowOpen) {
    for (std::int32_t answer : {0, 1}) {
        SCOPED_TRACE(answer);
        // A new window for each round, because the answer 1 lets the default handling of WM_CLOSE
        // destroy it.
        TestWindow closing;
        probeAnswers[kClose] = answer;
        interceptorObject->AddCloseHandler(closing.handle(), NotifyProbe<kClose>);
        SendMessageW(closing.handle(), WM_CLOSE, 0, 0);
        EXPECT_EQ(IsWindow(closing.handle()) != FALSE, answer == 0);
    }
}

// Unlike the other lists, this one treats no answer as "pass on": 0, 7 and -1 all go back to the
// sender, and neither the second handler nor the window gets the message.
TEST_F(Intercept, Message32885RunsOnlyTheFirstHandlerAndReturnsItsAnswer) {
    MessageRecorder::answers()[kMessage32885] = 4321;
    EXPECT_EQ(SendMessageW(hwnd(), kMessage32885, 1, 2), 4321) << "passed on while the list is empty";
    interceptorObject->AddMessage32885Handler(hwnd(), MessageProbe<kFirst>);
    interceptorObject->AddMessage32885Handler(hwnd(), MessageProbe<kSecond>);
    for (std::int32_t answer : {0, 7, -1}) {
        SCOPED_TRACE(answer);
        calls.clear();
        MessageRecorder::seen().clear();
        probeAnswers[kFirst] = answer;
        EXPECT_EQ(static_cast<std::int32_t>(SendMessageW(hwnd(), kMessage32885, 3, -4)), answer);
        EXPECT_EQ(calls, (std::vector<Call>{{kFirst, {3, -4}}}));
        EXPECT_EQ(SeenByWindow(kMessage32885), 0u);
    }
}

namespace {
// Changes the held keys in the middle of a dispatch, so a mask read once per message would differ
// from one read for each handler.
std::int32_t WINAPI SwitchToShift(std::int32_t, std::int32_t, std::int32_t) {
    HoldKeys({VK_SHIFT});
    return 1;
}
}  // namespace

TEST_F(Intercept, ModifiersAreCtrlOneShiftTwoAltFourReadForEachHandler) {
    interceptorObject->AddMouseMoveHandler(hwnd(), MouseProbe<kFirst>);
    interceptorObject->AddMouseMoveHandler(hwnd(), SwitchToShift);
    interceptorObject->AddMouseMoveHandler(hwnd(), MouseProbe<kSecond>);
    interceptorObject->AddKeyUpHandler(hwnd(), KeyProbe<kFirst>);
    HoldKeys({VK_CONTROL, VK_MENU});
    // Ctrl counts 1 and Alt 4, together 5.
    EXPECT_EQ(ModifierMask(), 5);
    // The key message has to go first: the mouse message runs SwitchToShift, which leaves only
    // Shift held and would turn this 5 into 2.
    SendMessageW(hwnd(), WM_KEYUP, 'Q', 0);
    SendMessageW(hwnd(), WM_MOUSEMOVE, 0, MAKELPARAM(10, 20));
    EXPECT_EQ(calls, (std::vector<Call>{{kFirst, {'Q', 5}}, {kFirst, {10, 20, 5}}, {kSecond, {10, 20, 2}}}));
}

namespace {
// The window whose list GrowDuringDispatch extends, since a mouse handler is not told its window.
// The test must set it before sending.
HWND growingWindow = nullptr;
// Starts at 1 because another test already uses the handle for 0, and goes up with each use so
// that every attach adds a new record.
std::uintptr_t nextUnusedHandle = 1;

// Adds a window to the registry and a handler to the list being walked, so both arrays grow under
// the walk.
std::int32_t WINAPI GrowDuringDispatch(std::int32_t, std::int32_t, std::int32_t) {
    calls.push_back({kFirst, {}});
    for (int i = 0; i < 40; ++i) interceptorObject->AttachWindow(UnusedHandle(nextUnusedHandle++));
    interceptorObject->AddMouseMoveHandler(growingWindow, MouseProbe<kSecond>);
    return 1;
}
}  // namespace

// The end of the walk is fixed when the message arrives. The second message also adds a handler,
// yet only the one added during the first message runs, so the tags are one kFirst and one
// kSecond.
TEST_F(Intercept, HandlersAddedDuringADispatchRunFromTheNextMessage) {
    growingWindow = hwnd();
    interceptorObject->AddMouseMoveHandler(hwnd(), GrowDuringDispatch);
    SendMessageW(hwnd(), WM_MOUSEMOVE, 0, 0);
    EXPECT_EQ(TagsCalled(), (std::vector<int>{kFirst}));
    calls.clear();
    SendMessageW(hwnd(), WM_MOUSEMOVE, 0, 0);
    EXPECT_EQ(TagsCalled(), (std::vector<int>{kFirst, kSecond}));
    EXPECT_EQ(SeenByWindow(WM_MOUSEMOVE), 2u);
}

TEST_F(Intercept, LongListsRunEveryHandlerInOrder) {
    constexpr int kHandlers = 2000;
    // Even places hold kFirst and odd ones kSecond, so the last of the 2000, at index 1999, must
    // be kSecond.
    for (int i = 0; i < kHandlers; ++i)
        interceptorObject->AddKeyDownHandler(hwnd(), i % 2 ? KeyProbe<kSecond> : KeyProbe<kFirst>);
    interceptorObject->AddKeyDownHandler(hwnd(), nullptr);  // an empty entry, skipped like the first
    SendMessageW(hwnd(), WM_KEYDOWN, 'Z', 0);
    ASSERT_EQ(calls.size(), static_cast<std::size_t>(kHandlers));
    EXPECT_EQ(calls[0].tag, kFirst);
    EXPECT_EQ(calls[kHandlers - 1].tag, kSecond);
    EXPECT_EQ(SeenByWindow(WM_KEYDOWN), 1u);
}

namespace {
std::vector<HWND> dispatchedSeen;
HWND innerWindow = nullptr;
// Notes the window before and after a nested send, so the second entry shows whether the outer
// window was restored once the inner dispatch returned.
std::int32_t WINAPI RecordDispatchedAndSendInward(std::int32_t, std::int32_t, std::int32_t) {
    dispatchedSeen.push_back(DispatchedWindow());
    if (innerWindow) SendMessageW(innerWindow, WM_MOUSEMOVE, 0, 0);
    dispatchedSeen.push_back(DispatchedWindow());
    return 1;
}
std::int32_t WINAPI RecordDispatched(std::int32_t, std::int32_t, std::int32_t) {
    dispatchedSeen.push_back(DispatchedWindow());
    return 1;
}
}  // namespace

// Handlers learn whose message they have; a dispatch nested inside a handler names its own window
// and gives the outer one back.
TEST_F(Intercept, DispatchedWindowNamesTheWindowOfTheMessageBeingHandled) {
    TestWindow inner;
    interceptorObject->AddLeftDownHandler(hwnd(), RecordDispatchedAndSendInward);
    interceptorObject->AddMouseMoveHandler(inner.handle(), RecordDispatched);
    dispatchedSeen.clear();
    innerWindow = inner.handle();
    SendMessageW(hwnd(), WM_LBUTTONDOWN, 0, 0);
    // Cleared because the inner window dies with this test, and the handler sends only while this
    // is set.
    innerWindow = nullptr;
    EXPECT_EQ(dispatchedSeen, (std::vector<HWND>{hwnd(), inner.handle(), hwnd()}));
    // Outside a dispatch no window is named.
    EXPECT_EQ(DispatchedWindow(), nullptr);
}

TEST_F(Intercept, DestroyedWindowKeepsItsRecordAndIsMatchedByValue) {
    interceptorObject->AddMouseMoveHandler(hwnd(), MouseProbe<kFirst>);
    // The value has to be kept apart, as hwnd() cannot be used once the window object is gone.
    const HWND gone = hwnd();
    const std::int32_t position = interceptorObject->AttachWindow(gone);
    const std::size_t records = InterceptRegistry.size();
    window.reset();
    ASSERT_FALSE(IsWindow(gone));
    // A later window given the same handle value would land here, on the old record, and would not
    // be subclassed; Wine and Windows seldom hand out the same value again, so the value stands in.
    EXPECT_EQ(interceptorObject->AttachWindow(gone), position);
    interceptorObject->AddMouseMoveHandler(gone, MouseProbe<kSecond>);
    EXPECT_EQ(InterceptRegistry.size(), records);
    // The empty first entry plus the two handlers: the second was added to the old record after
    // the window had died.
    EXPECT_EQ(RecordOf(gone).mouseMoveHandlers.size(), 3u);
    // Sending to a handle that names no window fails with 0 before a procedure is reached, so the
    // stored handlers stay silent.
    EXPECT_EQ(SendMessageW(gone, WM_MOUSEMOVE, 0, 0), 0);
    EXPECT_TRUE(calls.empty());
}
