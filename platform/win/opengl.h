// OpenGL made ready for the first surface that needs it (a web page), not at start-up: a session
// that shows none never loads the GL driver. This header stays free of Qt.
#pragma once

#include <string>

namespace win {

// Makes the context every GL surface of the process shares (Qt's global share context), once,
// and sets the application's context sharing on. The GL driver's shader cache is turned off
// before, for this process and the ones it starts, when the disk that would hold it has no room
// (ShaderCacheHasRoom). False without a GUI application or when no context could be made (the
// offscreen platform without a display): surfaces then draw without sharing.
bool PrepareOpenGl();

// The folder the GL driver (Mesa) keeps its shader cache in, from the environment as the driver
// reads it; empty when the cache is off.
std::string ShaderCacheFolder();
// The disk of `folder` (or of its nearest existing parent) has room for the cache's index and a
// few entries and may be written. The driver maps its index file and dies (SIGBUS) touching a
// page the full disk cannot give it.
bool ShaderCacheHasRoom(const std::string& folder);

}  // namespace win
