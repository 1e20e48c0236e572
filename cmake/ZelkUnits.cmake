# Compiles a target's sources BATCH_SIZE to a unit: each file alone spends most of its time
# reading the same headers and instantiating the same templates.
#
# A unit holds files of one folder, and a file's unit is picked by a hash of its name, so
# adding or removing a file changes the one unit it joins or leaves instead of shifting every
# later file into another unit (which rebuilt most of a library for each new file). A folder's
# number of units grows by one for every BATCH_SIZE files; folders of fewer than half a batch
# share their units with the target's other small folders.
function(zelk_group_in_units target batch_size)
  zelk_group_in_named_units(${target} ${batch_size} "" ${ARGN})
endfunction()

# The same, with PREFIX before every unit's name, for a second grouping of one target's
# sources (units of different names never share a file).
function(zelk_group_in_named_units target batch_size prefix)
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE GROUP)
  set(folders "")
  foreach(source IN LISTS ARGN)
    get_filename_component(folder "${source}" DIRECTORY)
    string(MD5 key "${folder}")
    if(NOT DEFINED "files_${key}")
      list(APPEND folders "${folder}")
    endif()
    list(APPEND "files_${key}" "${source}")
  endforeach()
  math(EXPR small "${batch_size} / 2")
  set(pools "")
  foreach(folder IN LISTS folders)
    string(MD5 key "${folder}")
    list(LENGTH "files_${key}" count)
    if(count LESS small)
      list(APPEND "pool_${prefix}small" ${files_${key}})
      list(APPEND pools "${prefix}small")
    else()
      file(RELATIVE_PATH relative "${PROJECT_SOURCE_DIR}" "${folder}")
      string(MAKE_C_IDENTIFIER "${prefix}${relative}" pool)
      set("pool_${pool}" ${files_${key}})
      list(APPEND pools "${pool}")
    endif()
  endforeach()
  list(REMOVE_DUPLICATES pools)
  foreach(pool IN LISTS pools)
    list(LENGTH "pool_${pool}" count)
    math(EXPR units "(${count} + ${batch_size} - 1) / ${batch_size}")
    foreach(source IN LISTS "pool_${pool}")
      get_filename_component(name "${source}" NAME)
      string(MD5 digest "${name}")
      string(SUBSTRING "${digest}" 0 6 digest)
      math(EXPR unit "0x${digest} % ${units}")
      set_source_files_properties("${source}" PROPERTIES UNITY_GROUP "${pool}_${unit}")
    endforeach()
  endforeach()
endfunction()

# Left on their own: generated sources, files run through moc (a Q_OBJECT in the source
# itself) and the files named in ON_THEIR_OWN, which keep file-local helpers of the same
# names as other files'. A file that clashes with another in its unit goes on that list
# until the shared helper has one home. BATCH_SIZE files go to a unit (16 unless given).
function(zelk_compile_in_units target)
  cmake_parse_arguments(ARG "" "BATCH_SIZE" "SOURCES;ON_THEIR_OWN" ${ARGN})
  if(NOT ARG_BATCH_SIZE)
    set(ARG_BATCH_SIZE 16)
  endif()
  # A file-local type kept in a coroutine frame or a member is still local to its unit, but
  # g++ warns about it once the file is not the unit's main file.
  target_compile_options(${target} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
  set(grouped "")
  foreach(source IN LISTS ARG_SOURCES)
    if(NOT source MATCHES "\\.cpp$")
      continue()
    endif()
    get_filename_component(stem "${source}" NAME_WE)
    file(READ "${source}" text)
    if(source MATCHES "/generated/" OR stem IN_LIST ARG_ON_THEIR_OWN OR text MATCHES "Q_OBJECT")
      set_source_files_properties("${source}" PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
    else()
      get_filename_component(absolute "${source}" ABSOLUTE)
      list(APPEND grouped "${absolute}")
    endif()
  endforeach()
  zelk_group_in_units(${target} ${ARG_BATCH_SIZE} ${grouped})
endfunction()
