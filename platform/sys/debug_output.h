// The debugger output of the programs (OutputDebugString's role): GBK text, shown as UTF-8 on
// stderr when the environment variable VQ_DEBUG is set, dropped otherwise.
#pragma once

void OutputDebugStringA(const char* gbkText);

namespace sys {
// Whether the sink writes; read from VQ_DEBUG once, settable for tests.
bool DebugOutputEnabled();
void SetDebugOutputEnabled(bool enabled);
}  // namespace sys
