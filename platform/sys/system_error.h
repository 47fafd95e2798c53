// Windows' system error numbers, which the programs report as status codes, for the errno values
// of the Linux calls beneath them.
#pragma once

namespace sys {

enum SystemError : int {
  kErrorSuccess = 0,
  kErrorFileNotFound = 2,
  kErrorPathNotFound = 3,
  kErrorAccessDenied = 5,
  kErrorNotEnoughMemory = 8,
  kErrorWriteFault = 29,
  kErrorReadFault = 30,
  kErrorFileExists = 80,
  kErrorDiskFull = 112,
  kErrorInvalidName = 123,
  kErrorAlreadyExists = 183,
  kErrorFilenameTooLong = 206,
};

int SystemErrorFromErrno(int error);

}  // namespace sys
