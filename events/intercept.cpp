#include "events/intercept.h"

std::vector<InterceptRecord> InterceptRegistry;

void 事件拦截类::Destroy() {}

事件拦截类* 事件拦截类::Copy() { return new 事件拦截类(*this); }

void CreateInterceptRegistry() { InterceptRegistry.clear(); }

void ReleaseInterceptRegistry() { InterceptRegistry = {}; }
