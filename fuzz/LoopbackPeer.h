// A server on the loopback address for the targets whose reader sits behind a TCP connection: it
// accepts the reader's next connection, writes the input into it in chunks and then closes its
// side, all on the io_context the reader runs on, so one io.run() plays a whole input.
#pragma once

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/write.hpp>

#include <algorithm>
#include <cstddef>
#include <memory>
#include <string>

namespace fuzz {

class LoopbackPeer {
 public:
  explicit LoopbackPeer(boost::asio::io_context& io)
      : acceptor_(io, boost::asio::ip::tcp::endpoint(boost::asio::ip::address_v4::loopback(), 0)) {}

  boost::asio::ip::tcp::endpoint endpoint() const { return acceptor_.local_endpoint(); }

  // `chunk` bytes per write (0: all at once); between two writes the peer lets the io_context
  // turn, so that the reader mostly sees each chunk in a read of its own.
  void Serve(std::string bytes, std::size_t chunk) {
    auto state = std::make_shared<State>(acceptor_.get_executor());
    state->bytes = std::move(bytes);
    state->chunk = chunk == 0 ? state->bytes.size() : chunk;
    acceptor_.async_accept(state->socket, [state](const boost::system::error_code& ec) {
      if (!ec) WriteNext(state);
    });
  }

 private:
  struct State {
    explicit State(const boost::asio::any_io_executor& ex) : socket(ex), pause(ex) {}
    boost::asio::ip::tcp::socket socket;
    boost::asio::steady_timer pause;
    std::string bytes;
    std::size_t chunk = 0;
    std::size_t written = 0;
  };

  static void WriteNext(const std::shared_ptr<State>& s) {
    if (s->written >= s->bytes.size()) {
      boost::system::error_code ignored;
      s->socket.shutdown(boost::asio::ip::tcp::socket::shutdown_send, ignored);
      return;  // the last reference goes with this handler, and the socket closes
    }
    const std::size_t n = std::min(s->chunk, s->bytes.size() - s->written);
    boost::asio::async_write(s->socket, boost::asio::buffer(s->bytes.data() + s->written, n),
                             [s, n](const boost::system::error_code& ec, std::size_t) {
                               if (ec) return;
                               s->written += n;
                               s->pause.expires_after(std::chrono::microseconds(0));
                               s->pause.async_wait([s](const boost::system::error_code&) { WriteNext(s); });
                             });
  }

  boost::asio::ip::tcp::acceptor acceptor_;
};

}  // namespace fuzz
