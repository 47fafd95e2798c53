/*
 * Finds the client's folder and reads how the program was started. ClientFolder takes a non-empty
 * VQ_CLIENT_FOLDER, otherwise the folder of the /proc/self/exe link, and EnterFolder makes a
 * folder current. Every filesystem call takes an error_code, so failures come back as "" or false
 * rather than exceptions.
 */
#include "shell/ClientFolder.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

std::string ProgramPath() {
  std::error_code ec;
  const auto p = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::string() : p.string();
}

std::string FolderOf(const std::string& programPath) {
  // "/opt/vq/client" gives "/opt/vq/"; "client" gives "".
  const size_t slash = programPath.rfind('/');
  return slash == std::string::npos ? std::string() : programPath.substr(0, slash + 1);
}

bool IsAutoStartCommandLine(const std::string& commandLine) {
  // "vq -auto" matches; "-auto x" and "-Auto" do not.
  const std::string flag = "-auto";
  return commandLine.size() >= flag.size() &&
         commandLine.compare(commandLine.size() - flag.size(), flag.size(), flag) == 0;
}

std::string ClientFolder() {
  if (const char* named = std::getenv("VQ_CLIENT_FOLDER"); named && *named) return named;
  return FolderOf(ProgramPath());
}

bool EnterFolder(const std::string& folder) {
  if (folder.empty()) return false;
  std::error_code ec;
  std::filesystem::current_path(folder, ec);
  return !ec;
}
