/*
 * Builds the broker library's exception, whose stack-trace text is the message followed by any
 * trace the broker sent.
 */
#include "platform/cms/CMSException.h"

#include <iostream>

namespace cms {

CMSException::CMSException(const std::string& message, std::string brokerTrace)
    : std::runtime_error(message), brokerTrace_(std::move(brokerTrace)) {}

std::string CMSException::getStackTraceString() const {
  std::string s = "cms::CMSException: ";
  s += what();
  s += "\n";
  s += brokerTrace_;
  return s;
}

void CMSException::printStackTrace() const { printStackTrace(std::cout); }

// Flushes so the trace is written out at once.
void CMSException::printStackTrace(std::ostream& out) const { out << getStackTraceString() << std::flush; }

}  // namespace cms
