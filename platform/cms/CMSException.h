// The error type of the broker library: what went wrong, and the broker's own account of it when
// the broker sent one.
#pragma once

#include <iosfwd>
#include <stdexcept>
#include <string>

namespace cms {

class CMSException : public std::runtime_error {
 public:
  explicit CMSException(const std::string& message, std::string brokerTrace = {});

  std::string getMessage() const { return what(); }
  // "cms::CMSException: <message>" and the broker's trace lines, if any.
  std::string getStackTraceString() const;
  void printStackTrace() const;  // to the standard output
  void printStackTrace(std::ostream& out) const;

 private:
  std::string brokerTrace_;
};

class ExceptionListener {
 public:
  virtual ~ExceptionListener() = default;
  // Called on a thread of the library when the connection fails.
  virtual void onException(const CMSException& ex) = 0;
};

class Runnable {
 public:
  virtual ~Runnable() = default;
  virtual void run() = 0;
};

}  // namespace cms
