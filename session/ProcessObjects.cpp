/*
 * Keeps the pointers that the caller installs and hands them out. The accessors assert that one is
 * set, and HasProcessObjects lets a caller check first. The shortcut scan runs on a single
 * std::thread guarded by a mutex, and each start first waits for the previous scan to end.
 */
#include "session/ProcessObjects.h"

#include <cassert>
#include <mutex>
#include <thread>

#include "comm/web/InstalledPrograms.h"
#include "platform/win/single_instance.h"

namespace {
CNetAsk* g_netAsk = nullptr;
CThreadRequest* g_threadRequest = nullptr;
win::SingleInstance* g_instanceLock = nullptr;
}  // namespace

CNetAsk& TheNetAsk() {
  assert(g_netAsk);
  return *g_netAsk;
}

CThreadRequest& TheThreadRequest() {
  assert(g_threadRequest);
  return *g_threadRequest;
}

bool HasProcessObjects() { return g_netAsk && g_threadRequest; }

void InstallProcessObjects(CNetAsk* netAsk, CThreadRequest* threadRequest) {
  g_netAsk = netAsk;
  g_threadRequest = threadRequest;
}

void InstallInstanceLock(win::SingleInstance* lock) { g_instanceLock = lock; }

void ReleaseInstanceLock() {
  if (g_instanceLock) g_instanceLock->Release();
}

namespace {
std::mutex g_scanMutex;
std::thread g_scan;
}  // namespace

void StartShortcutScan() {
  if (!g_threadRequest) return;
  std::lock_guard<std::mutex> lock(g_scanMutex);
  if (g_scan.joinable()) g_scan.join();
  // The request pointer is copied at start, so a later InstallProcessObjects does not change what
  // a running scan uses.
  g_scan = std::thread([request = g_threadRequest] { ShortcutScanThread(request); });
}

void JoinShortcutScan() {
  std::lock_guard<std::mutex> lock(g_scanMutex);
  if (g_scan.joinable()) g_scan.join();
}
