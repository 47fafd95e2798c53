// Helpers of the HTTP tests: the stand-in's body pattern and a port nobody listens on.
#pragma once

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstddef>
#include <string>

namespace vqtest {

// The bytes http_basic.py sends for /large, /cut, /stall and /drip: byte i is 'a' + i % 26.
inline std::string BodyPattern(std::size_t n, std::size_t start = 0) {
  std::string s;
  for (std::size_t i = start; i < start + n; ++i) s.push_back(static_cast<char>('a' + i % 26));
  return s;
}

// A loopback port that was free a moment ago: connecting to it is refused.
inline int UnusedLoopbackPort() {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
    close(fd);
    return 0;  // refused all the same
  }
  socklen_t len = sizeof a;
  getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
  close(fd);
  return ntohs(a.sin_port);
}

}  // namespace vqtest
