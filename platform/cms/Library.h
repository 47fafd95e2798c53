// Start and end of the broker library. Connections can be made only between the two; the calls
// nest, so each user initialises and shuts down once.
#pragma once

namespace cms {

class Library {
 public:
  static void initialize();
  static void shutdown();
  static bool isInitialized();
};

}  // namespace cms
