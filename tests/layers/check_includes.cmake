# Fails when a code folder includes a header of a folder above it in the dependency direction
# (platform <- comm <- ui <- session <- shell, market, lessons, installer; the modules never the
# shell nor each other). Run as: cmake -DROOT=<source dir> -P check_includes.cmake
set(rules
  "platform:comm ui session shell market lessons installer"
  "comm:ui session shell market lessons installer"
  "ui:session shell market lessons installer"
  "session:shell market lessons installer"
  "shell:market lessons installer"
  "market:shell lessons installer"
  "lessons:shell market installer"
  "installer:session shell market lessons")
set(broken "")
foreach(rule ${rules})
  string(REPLACE ":" ";" parts "${rule}")
  list(GET parts 0 folder)
  list(GET parts 1 above)
  string(REPLACE " " "|" above "${above}")
  file(GLOB_RECURSE files ${ROOT}/${folder}/*.h ${ROOT}/${folder}/*.cpp)
  # The client's program is the one place that puts the shell and the modules together.
  list(FILTER files EXCLUDE REGEX "/shell/program/")
  foreach(f ${files})
    # Every spelling: "folder/x.h", <folder/x.h> and a path relative to the file ("../../folder/x.h"),
    # which is read as the tree path it names.
    file(STRINGS ${f} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]")
    get_filename_component(dir ${f} DIRECTORY)
    foreach(line ${lines})
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[\"<]([^\">]*)[\">].*" "\\1" included "${line}")
      if(included MATCHES "^\\.\\.?/")
        get_filename_component(resolved ${dir}/${included} ABSOLUTE)
        file(RELATIVE_PATH included ${ROOT} ${resolved})
      endif()
      if(included MATCHES "^(${above})/")
        file(RELATIVE_PATH rel ${ROOT} ${f})
        string(APPEND broken "\n  ${rel}: ${line}")
      endif()
    endforeach()
  endforeach()
endforeach()
if(broken)
  message(FATAL_ERROR "Includes against the layer rule:${broken}")
endif()
