# Installs the build tree into a fresh prefix and checks what a desktop needs is
# there: the programs, the desktop entry and the files it names, the theme icons
# at every size, the AppStream metadata, the MIME additions and the manual.
#
#   cmake -DBUILD_DIR=... -DPREFIX=... -DCONFIG=... -DPROGRAMS=a;b
#         -DBINDIR=bin -DDATADIR=share -DDOCDIR=share/doc/<project>
#         -DICON_SIZES=16;24;... -DCHECK_DESKTOP=ON -DCHECK_MANUAL=ON|OFF
#         -DSAMPLE=samples/sample.dxf -P CheckInstall.cmake
cmake_minimum_required(VERSION 3.25)

set(failures 0)
macro(fail message)
  message(SEND_ERROR "${message}")
  math(EXPR failures "${failures} + 1")
endmacro()

macro(expect_file path)
  if(NOT EXISTS "${PREFIX}/${path}" OR IS_DIRECTORY "${PREFIX}/${path}")
    fail("not installed: ${path}")
  endif()
endmacro()

# A file's PNG size from its IHDR chunk (bytes 16-23), or "" when it is no PNG.
function(png_size path out)
  file(READ "${path}" head LIMIT 24 HEX)
  string(SUBSTRING "${head}" 0 16 signature)
  string(SUBSTRING "${head}" 24 8 chunk)
  if(NOT signature STREQUAL "89504e470d0a1a0a" OR NOT chunk STREQUAL "49484452")
    set(${out} "" PARENT_SCOPE)
    return()
  endif()
  string(SUBSTRING "${head}" 32 8 w)
  string(SUBSTRING "${head}" 40 8 h)
  math(EXPR w "0x${w}")
  math(EXPR h "0x${h}")
  set(${out} "${w}x${h}" PARENT_SCOPE)
endfunction()

# A desktop-entry key's value in the [Desktop Entry] group.
function(desktop_value path key out)
  file(STRINGS "${path}" lines REGEX "^${key}=")
  set(value "")
  if(lines)
    list(GET lines 0 line)
    string(REGEX REPLACE "^${key}=" "" value "${line}")
  endif()
  set(${out} "${value}" PARENT_SCOPE)
endfunction()

# Fresh prefix; an inherited DESTDIR would send the files elsewhere.
file(REMOVE_RECURSE "${PREFIX}")
unset(ENV{DESTDIR})
set(config_args)
if(CONFIG)
  set(config_args --config "${CONFIG}")
endif()
execute_process(
  COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}" ${config_args}
  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cmake --install failed (${result}):\n${output}")
endif()

# The programs, executable, and nothing else in bin/ (no demos, no test binaries).
file(GLOB installed_bin RELATIVE "${PREFIX}/${BINDIR}" "${PREFIX}/${BINDIR}/*")
list(SORT installed_bin)
set(expected_bin ${PROGRAMS})
list(SORT expected_bin)
if(NOT installed_bin STREQUAL expected_bin)
  fail("${BINDIR}/ holds [${installed_bin}], expected [${expected_bin}]")
endif()
foreach(program ${PROGRAMS})
  execute_process(COMMAND test -x "${PREFIX}/${BINDIR}/${program}" RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    fail("${BINDIR}/${program} is missing or not executable")
  endif()
endforeach()

# The installed converter runs away from the build tree.
if("tovrindxf-convert" IN_LIST PROGRAMS)
  execute_process(
    COMMAND "${PREFIX}/${BINDIR}/tovrindxf-convert" "${SAMPLE}" -o "${PREFIX}/sample.png"
    WORKING_DIRECTORY "${PREFIX}"
    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  png_size("${PREFIX}/sample.png" size)
  if(NOT result EQUAL 0 OR size STREQUAL "")
    fail("installed tovrindxf-convert did not convert ${SAMPLE} (${result}):\n${output}")
  endif()
endif()

if(CHECK_DESKTOP)
  set(desktop "${DATADIR}/applications/tovrindxf.desktop")
  set(metainfo "${DATADIR}/metainfo/io.tovrin.dxfmanager.metainfo.xml")
  set(hicolor "${DATADIR}/icons/hicolor")
  expect_file("${desktop}")
  expect_file("${metainfo}")
  expect_file("${DATADIR}/mime/packages/tovrindxf.xml")
  expect_file("${hicolor}/scalable/apps/tovrindxf.svg")

  foreach(size ${ICON_SIZES})
    set(png "${hicolor}/${size}x${size}/apps/tovrindxf.png")
    expect_file("${png}")
    if(EXISTS "${PREFIX}/${png}")
      png_size("${PREFIX}/${png}" actual)
      if(NOT actual STREQUAL "${size}x${size}")
        fail("${png} is '${actual}', not a ${size}x${size} PNG")
      endif()
    endif()
  endforeach()

  if(EXISTS "${PREFIX}/${desktop}")
    # What the entry starts and shows must be what was installed.
    desktop_value("${PREFIX}/${desktop}" Exec exec)
    string(REGEX REPLACE " .*" "" exec "${exec}")
    if(NOT exec IN_LIST PROGRAMS)
      fail("the desktop entry runs '${exec}', which is not installed")
    endif()
    desktop_value("${PREFIX}/${desktop}" Icon icon)
    if(NOT EXISTS "${PREFIX}/${hicolor}/scalable/apps/${icon}.svg")
      fail("the desktop entry shows icon '${icon}', which is not in the hicolor theme")
    endif()

    find_program(DESKTOP_FILE_VALIDATE desktop-file-validate)
    if(DESKTOP_FILE_VALIDATE)
      execute_process(COMMAND "${DESKTOP_FILE_VALIDATE}" "${PREFIX}/${desktop}"
        RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
      # Hints are advice; errors and warnings are faults.
      if(NOT result EQUAL 0 OR output MATCHES "(error|warning): ")
        fail("desktop-file-validate:\n${output}")
      endif()
    else()
      message(STATUS "desktop-file-validate not found; the desktop entry is not validated")
    endif()
  endif()

  if(EXISTS "${PREFIX}/${metainfo}")
    file(READ "${PREFIX}/${metainfo}" text)
    if(NOT text MATCHES "<launchable type=\"desktop-id\">tovrindxf.desktop</launchable>")
      fail("the AppStream metadata does not launch tovrindxf.desktop")
    endif()
    find_program(APPSTREAMCLI appstreamcli)
    if(APPSTREAMCLI)
      execute_process(COMMAND "${APPSTREAMCLI}" validate --no-net "${PREFIX}/${metainfo}"
        RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
      if(NOT result EQUAL 0)
        fail("appstreamcli validate:\n${output}")
      endif()
    endif()
  endif()

  find_program(XMLLINT xmllint)
  if(XMLLINT AND EXISTS "${PREFIX}/${DATADIR}/mime/packages/tovrindxf.xml")
    execute_process(COMMAND "${XMLLINT}" --noout "${PREFIX}/${DATADIR}/mime/packages/tovrindxf.xml"
      RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
    if(NOT result EQUAL 0)
      fail("the MIME package is not well-formed XML:\n${output}")
    endif()
  endif()
endif()

if(CHECK_MANUAL)
  expect_file("${DOCDIR}/manual/index.html")
endif()

if(failures GREATER 0)
  message(FATAL_ERROR "${failures} install check(s) failed; the tree is in ${PREFIX}")
endif()
message(STATUS "installed tree checked: ${PREFIX}")
