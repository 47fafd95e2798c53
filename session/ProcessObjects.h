// The process-wide trading session and web API client, and the single-instance lock. main builds them at its start, in
// start-up order (skin, web API client, trading session, application object), installs them here for the run and takes
// them down after the message loop; a test installs its own.
#pragma once

class CNetAsk;
class CThreadRequest;
namespace win {
class SingleInstance;
}

CNetAsk& TheNetAsk();
CThreadRequest& TheThreadRequest();
bool HasProcessObjects();
// Not owning: the caller keeps both alive until it installs nullptr again.
void InstallProcessObjects(CNetAsk* netAsk, CThreadRequest* threadRequest);

// The single-instance lock of the run (the application's; not owning). A restart lets go of it before
// the new client starts; nothing happens while none is installed.
void InstallInstanceLock(win::SingleInstance* lock);
void ReleaseInstanceLock();

// The shortcut scan for the quote-program chooser, started by the login dialog on a worker
// thread of its own; one at a time. JoinShortcutScan waits for it (main, before the web API
// client goes).
void StartShortcutScan();
void JoinShortcutScan();
