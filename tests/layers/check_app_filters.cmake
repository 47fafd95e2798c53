# Fails when code installs an event filter on the application object other than through
# win::detail::InstallAppFilter (platform/win/detail/app_filter.h), whose base takes every event
# over from the thread that posted it before the filter looks at it: a filter installed by hand
# reads what other threads wrote, unordered for the race detector.
# Run as: cmake -DROOT=<source dir> -P check_app_filters.cmake
set(broken "")
foreach(folder platform comm ui session shell market lessons installer)
  file(GLOB_RECURSE files ${ROOT}/${folder}/*.h ${ROOT}/${folder}/*.cpp)
  list(FILTER files EXCLUDE REGEX "/platform/win/detail/app_filter\\.h$")
  foreach(f ${files})
    file(STRINGS ${f} hits REGEX "(qApp|[Aa]pp(lication)?|instance\\(\\))[ \t]*(->|\\.|::)[ \t]*installEventFilter")
    foreach(hit ${hits})
      file(RELATIVE_PATH rel ${ROOT} ${f})
      string(APPEND broken "\n  ${rel}: ${hit}")
    endforeach()
  endforeach()
endforeach()
if(broken)
  message(FATAL_ERROR "Application-level event filters not installed through InstallAppFilter:${broken}")
endif()
