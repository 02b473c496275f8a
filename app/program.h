#pragma once
// Start-up and shutdown of the tool, and the module objects that live for the whole run.

#include <cstdint>

class 特效类;
class 事件拦截类;

extern 特效类* effectsObject;
extern 事件拦截类* interceptorObject;

// The tool's entry routine: framework, module objects, exit routine, MainWindow, message loop.
std::int32_t ProgramEntry();
void CreateModuleObjects();
// The framework's exit routine; it runs once, on every way out.
void ReleaseModuleObjects();
