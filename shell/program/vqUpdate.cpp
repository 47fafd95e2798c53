// vqUpdate: the updater's place in the installation. It starts vqClient from its own folder with
// the arguments it was given (the log-on entry passes "-auto"), replacing itself.
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

int main(int argc, char** argv) {
  std::error_code ec;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  const std::string client = (ec ? std::filesystem::path(argv[0]).parent_path() : self.parent_path()) / "vqClient";
  std::vector<char*> args;
  args.push_back(const_cast<char*>(client.c_str()));
  for (int i = 1; i < argc; ++i) args.push_back(argv[i]);
  args.push_back(nullptr);
  execv(client.c_str(), args.data());
  std::perror(client.c_str());
  return 127;
}
