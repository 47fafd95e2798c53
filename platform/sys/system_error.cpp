/*
 * Translates the errno values of Linux calls into the Windows system error numbers the programs
 * report.
 */
#include "platform/sys/system_error.h"

#include <cerrno>

namespace sys {

int SystemErrorFromErrno(int error) {
  switch (error) {
    case 0: return kErrorSuccess;
    case ENOENT:
    case ENOTDIR: return kErrorPathNotFound;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR: return kErrorAccessDenied;
    case ENOMEM: return kErrorNotEnoughMemory;
    case EEXIST: return kErrorAlreadyExists;
    case ENOSPC:
    case EDQUOT: return kErrorDiskFull;
    case ENAMETOOLONG: return kErrorFilenameTooLong;
    case EINVAL:
    case EILSEQ: return kErrorInvalidName;
    // EIO and every errno not listed above are reported as a write fault.
    case EIO:
    default: return kErrorWriteFault;
  }
}

}  // namespace sys
