// The harness itself: a stand-in starts on a free port, answers a trading frame built here byte by
// byte, records what it got and takes fault switches at run time.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "tests/support/standin.h"

namespace {

// Connects over loopback and returns -1 when nothing accepts. The 5 s receive timeout makes a
// server that never answers fail a read instead of hanging the test.
int Connect(int port) {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<uint16_t>(port));
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  timeval tv{5, 0};
  setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
  if (connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

// Appends v low byte first, so 102 becomes the bytes 66 00 00 00 in hex.
void Put32(std::string& s, uint32_t v) {
  for (int i = 0; i < 4; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// Heartbeat request of a trading channel: frame header, packet header (seq 5, command 102), no body.
std::string HeartbeatFrame(uint32_t seq) {
  // The packet is seven 4-byte words, 28 bytes: the sequence number, three zeros, the command at
  // offset 16, and two zeros.
  std::string packet;
  Put32(packet, seq);
  Put32(packet, 0);
  Put32(packet, 0);
  Put32(packet, 0);
  Put32(packet, 102);
  Put32(packet, 0);
  Put32(packet, 0);
  // The 28-byte frame header is the 8-character tag, three zeros, the packet length (28 here) at
  // offset 20, and a zero.
  std::string frame = "kfb60834";
  Put32(frame, 0);
  Put32(frame, 0);
  Put32(frame, 0);
  Put32(frame, static_cast<uint32_t>(packet.size()));
  Put32(frame, 0);
  return frame + packet;
}

// recv may return fewer bytes than asked, so this loops until n are in. It returns false on close,
// error or the receive timeout.
bool ReadExact(int fd, char* buf, size_t n) {
  while (n > 0) {
    ssize_t r = recv(fd, buf, n, 0);
    if (r <= 0) return false;
    buf += r;
    n -= static_cast<size_t>(r);
  }
  return true;
}

uint32_t Get32(const char* p) {
  uint32_t v;
  // Reads in host byte order, which matches Put32 on a little-endian machine.
  std::memcpy(&v, p, 4);
  return v;
}

}  // namespace

TEST(StandInHarness, AnswersAFrameAndRecordsIt) {
  vqtest::StandIn server("frame_echo.py");
  ASSERT_TRUE(server.ok());
  int fd = Connect(server.port());
  ASSERT_GE(fd, 0);
  const std::string frame = HeartbeatFrame(5);
  ASSERT_EQ(send(fd, frame.data(), frame.size(), 0), static_cast<ssize_t>(frame.size()));

  char header[28];
  ASSERT_TRUE(ReadExact(fd, header, sizeof header));
  EXPECT_EQ(std::string(header, 8), "kfb60834");
  const uint32_t length = Get32(header + 20);
  // The answer is a 28-byte packet header followed by a 136-byte body.
  ASSERT_EQ(length, 28u + 136u);
  std::string payload(length, '\0');
  ASSERT_TRUE(ReadExact(fd, payload.data(), length));
  EXPECT_EQ(Get32(payload.data()), 5u);         // same sequence number
  EXPECT_EQ(Get32(payload.data() + 16), 102u);  // same command
  EXPECT_EQ(Get32(payload.data() + 24), 136u);  // body length
  EXPECT_EQ(Get32(payload.data() + 28), 1u);    // status 1
  close(fd);

  auto packets = server.WaitForRecords("packet", 1);
  ASSERT_EQ(packets.size(), 1u);
  EXPECT_EQ(packets[0]["seq"].asInt(), 5);
  EXPECT_EQ(packets[0]["command"].asInt(), 102);
}

TEST(StandInHarness, FaultSwitchesTakeEffectAtRunTime) {
  vqtest::StandIn server("frame_echo.py", {"--fault", "close_after=1"});
  ASSERT_TRUE(server.ok());
  int fd = Connect(server.port());
  ASSERT_GE(fd, 0);
  const std::string frame = HeartbeatFrame(1);
  send(fd, frame.data(), frame.size(), 0);
  // Sized to exactly one whole answer: the 28-byte frame header plus the 164-byte packet.
  char buf[28 + 164];
  ASSERT_TRUE(ReadExact(fd, buf, sizeof buf));
  // recv returning 0 is the orderly close that follows the one answer.
  EXPECT_EQ(recv(fd, buf, 1, 0), 0) << "the server closes after one request";
  close(fd);

  // The switches change over the running server's stdin, with no restart: silent is turned on and
  // close_after is turned off.
  ASSERT_TRUE(server.Set("silent"));
  ASSERT_TRUE(server.Clear("close_after"));
  fd = Connect(server.port());
  send(fd, frame.data(), frame.size(), 0);
  // The 300 ms timeout makes recv fail with -1 instead of waiting the 5 s that Connect set.
  timeval tv{0, 300000};
  setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
  EXPECT_LT(recv(fd, buf, 1, 0), 0) << "a silent server answers nothing";
  close(fd);
  // Both requests are recorded, the unanswered one too.
  EXPECT_EQ(server.WaitForRecords("packet", 2).size(), 2u);
}

TEST(StandInHarness, StopsWhenAsked) {
  vqtest::StandIn server("frame_echo.py");
  ASSERT_TRUE(server.ok());
  const int port = server.port();
  server.Stop();
  // After Stop the port refuses connections.
  EXPECT_LT(Connect(port), 0);
}
