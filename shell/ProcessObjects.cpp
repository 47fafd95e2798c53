/*
 * Holds the process's CNetAsk and CThreadRequest as two plain pointers set by
 * InstallProcessObjects. Calling it with null pointers clears them again. The accessors assert
 * that a pointer is set, so they belong between installation and clearing. HasProcessObjects lets
 * code check first.
 */
#include "shell/ProcessObjects.h"

#include <cassert>

namespace {
CNetAsk* g_netAsk = nullptr;
CThreadRequest* g_threadRequest = nullptr;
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
