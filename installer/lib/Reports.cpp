/*
 * Builds and sends the installation's two reports. The TCP report reads the [log] address from the
 * installation's config.ini, packs the version, IP and MAC into a usage envelope behind a frame
 * header, and writes it over a connection opened without blocking, with every wait bounded by the
 * time-out. The HTTP report builds a query on the update host and GETs it up to twice. Each
 * function returns only whether its report went out.
 */
#include "installer/lib/Reports.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "comm/protocol/WireHeaders.h"
#include "comm/usage/CNetPack.h"
#include "comm/usage/UsageEnvelope.h"
#include "comm/util/HttpUtil.h"
#include "comm/util/TextUtil.h"
#include "installer/lib/InstallRecord.h"
#include "installer/lib/InstallerSettings.h"
#include "installer/lib/InstallerTexts.h"
#include "platform/inet/http_client.h"
#include "platform/sys/profile.h"

namespace {

std::string Field32(const char* text) {
  std::string cell(32, '\0');
  if (text) std::memcpy(cell.data(), text, strnlen(text, 31));
  return cell;
}

// Loops because send may take only part of the data. Each round first waits up to the time-out for
// room in the socket, and MSG_NOSIGNAL makes a closed peer an error return rather than a signal.
bool SendAll(int fd, const char* data, std::size_t size, int timeoutMs) {
  while (size > 0) {
    pollfd p{fd, POLLOUT, 0};
    if (::poll(&p, 1, timeoutMs) != 1) return false;
    const ssize_t n = ::send(fd, data, size, MSG_NOSIGNAL);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (n <= 0) return false;
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

// A non-blocking connect bounded by the time-out; -1 when it does not complete.
int Connect(const char* ip, int port, int timeoutMs) {
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(static_cast<std::uint16_t>(port));
  // A port outside 1..65535 or text that is not an IPv4 address fails before any socket is opened.
  if (port <= 0 || port > 65535 || ::inet_pton(AF_INET, ip, &addr.sin_addr) != 1) return -1;
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return -1;
  // On a non-blocking socket connect normally fails with EINPROGRESS. The connection counts only
  // when the socket turns writable within the time-out and SO_ERROR reads zero; otherwise the
  // descriptor is closed.
  if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    pollfd p{fd, POLLOUT, 0};
    int error = 0;
    socklen_t len = sizeof error;
    if (errno != EINPROGRESS || ::poll(&p, 1, timeoutMs) != 1 ||
        ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &len) != 0 || error != 0) {
      ::close(fd);
      return -1;
    }
  }
  return fd;
}

}  // namespace

bool BuildInstallReportFrame(const char (&version)[32], const char* ip, const char* mac, std::string& frame) {
  CNetPack body;
  // The version goes in as all 32 bytes of its array, and the IP and MAC as zero-padded 32-byte
  // cells. Any field that fails to pack ends the build.
  if (!body.SetBytes(0, 700000002, std::string_view(version, sizeof version)) ||
      !body.SetBytes(0, 700000003, Field32(ip)) || !body.SetBytes(0, 700000005, Field32(mac)))
    return false;
  const _tag_pag_NET_HEAD head = MakeUsageHead(1, CMD_INSTALL_REPORT, 0, true);
  std::string envelope;
  if (!BuildEnvelope(head, body, envelope)) return false;
  FrameHeader header{};
  std::memcpy(header.magic, kUsageMagic, sizeof header.magic);
  header.payloadLength = static_cast<std::uint32_t>(envelope.size());
  frame.assign(reinterpret_cast<const char*>(&header), sizeof header);
  frame += envelope;
  return true;
}

bool ReportSetupBySocket(const std::string& installFolder, const ClientIdentity& identity) {
  const std::string config = installFolder + "/config.ini";
  // Without the file or the keys, the port is 6666 and the IP is the configured usage server. The
  // buffer keeps at most 32 characters of the IP.
  const int port = GetPrivateProfileIntA("log", "port", 6666, config.c_str());
  char ip[33] = {};
  GetPrivateProfileStringA("log", "ip", InstallerSettings::Get().usageServer.c_str(), ip, sizeof ip, config.c_str());
  char version[32];
  ReadVersionText(installFolder, version);
  std::string frame;
  if (!BuildInstallReportFrame(version, identity.ip, identity.mac, frame)) return false;
  const int timeout = InstallerSettings::Get().reportTimeoutMs;
  const int fd = Connect(ip, port, timeout);
  if (fd < 0) return false;
  // The header and the envelope go out as two writes on the same connection; if either fails, the
  // report counts as not sent.
  const bool sent = SendAll(fd, frame.data(), sizeof(FrameHeader), timeout) &&
                    SendAll(fd, frame.data() + sizeof(FrameHeader), frame.size() - sizeof(FrameHeader), timeout);
  ::close(fd);
  return sent;
}

std::string SetupReportUrl(const ClientIdentity& identity, int userNumber, const char* downloadSource) {
  const std::string user = userNumber != 0 ? std::to_string(userNumber) : std::string();
  std::string query = "client/loggingSetup?clientIdentity=" + UrlEncode(identity.mac) +
                      "&clientType=" + std::to_string(identity.clientType) + "&deviceIp=" + UrlEncode(identity.ip) +
                      "&ykUserNo=" + user + "&currentVersion=" + UrlEncode(kReportVersion) +
                      "&downloadSource=" + UrlEncode(downloadSource ? downloadSource : "");
  return inet::UrlForHost(identity.updateHost, std::string("/") + identity.contextPath + query);
}

bool ReportSetupByHttp(const ClientIdentity& identity, int userNumber, const char* downloadSource) {
  const std::string url = SetupReportUrl(identity, userNumber, downloadSource);
  // The second attempt happens only when the first ended with kHttpOpenFailed or status 0, that
  // is, with no answer at all.
  for (int attempt = 0; attempt < 2; ++attempt) {
    int status = 0;
    std::string reply;
    if (HttpGetText(status, url, reply)) return true;
    if (status != kHttpOpenFailed && status != 0) return true;  // an answer came, only not a good one
  }
  return false;
}
