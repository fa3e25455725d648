# Builds a program of a library user's own against an installed prefix, outside the source
# tree, and runs it:
#   cmake -DHOW=cmake -DPREFIX=<prefix> -DWORK=<folder> -DREADME=<README.md>
#         [-DTOOLCHAIN=<file> -DEMULATOR=<runner>]
#   cmake -DHOW=pkg-config -DPREFIX=<prefix> -DWORK=<folder> -DREADME=<README.md> -DCC=<C compiler>
#         -DLIBDIR=<library folder of the prefix>
#   cmake -DHOW=java -DPREFIX=<prefix> -DWORK=<folder> -DJAVAC=<javac> -DJAVA=<java>
#         -DLIBDIR=<library folder of the prefix> -P consumer.cmake
# The C program converts and reads back through the library; the Java program converts through
# the installed JAR and library alone and queues the file with the installed install aide.
include(${CMAKE_CURRENT_LIST_DIR}/../support/scenario_support.cmake)

file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}/run")

# The README's program of the text interface, taken from its block, built as it stands there.
file(READ "${README}" readme)
string(FIND "${readme}" "```c\n/* convert_text.c:" start)
if(start LESS 0)
  message(FATAL_ERROR "${README} holds no block of convert_text.c")
endif()
math(EXPR start "${start} + 5")
string(SUBSTRING "${readme}" ${start} -1 rest)
string(FIND "${rest}" "\n```" end)
string(SUBSTRING "${rest}" 0 ${end} example)
set(CONVERT_TEXT_SOURCE ${WORK}/convert_text.c)
file(WRITE ${CONVERT_TEXT_SOURCE} "${example}\n")
set(CONVERT_TEXT_PRINTS "people.pdb: UTF-8, separator ';', 2 fields, 2 records\n")

if(HOW STREQUAL "cmake")
  if(TOOLCHAIN)
    # A cross build searches only its target's root, so the package is named directly.
    set(find -DCMAKE_TOOLCHAIN_FILE=${TOOLCHAIN} -Dquillet_DIR=${PREFIX}/lib/cmake/quillet)
  else()
    set(find -DCMAKE_PREFIX_PATH=${PREFIX})
  endif()
  run("configuring the consumer" COMMAND ${CMAKE_COMMAND} -S ${CMAKE_CURRENT_LIST_DIR}
                                         -B ${WORK}/build ${find}
                                         -DCONVERT_TEXT_SOURCE=${CONVERT_TEXT_SOURCE})
  run("building the consumer" COMMAND ${CMAKE_COMMAND} --build ${WORK}/build)
  file(GLOB program "${WORK}/build/convert_and_read" "${WORK}/build/convert_and_read.exe")
  run("convert_and_read" COMMAND ${EMULATOR} ${program} WORKING_DIRECTORY ${WORK}/run
      OUTPUT printed)
  expect_equal("convert_and_read built with CMake" "${printed}" "${PEOPLE_READ_BACK}")
  file(GLOB program "${WORK}/build/convert_text" "${WORK}/build/convert_text.exe")
  run("convert_text" COMMAND ${EMULATOR} ${program} WORKING_DIRECTORY ${WORK}/run OUTPUT printed)
  expect_equal("the README's convert_text.c built with CMake" "${printed}"
               "${CONVERT_TEXT_PRINTS}")

elseif(HOW STREQUAL "pkg-config")
  run("pkg-config" COMMAND ${CMAKE_COMMAND} -E env PKG_CONFIG_PATH=${PREFIX}/${LIBDIR}/pkgconfig
                           pkg-config --cflags --libs quillet OUTPUT flags)
  separate_arguments(flags UNIX_COMMAND "${flags}")
  run("compiling with pkg-config's flags"
      COMMAND ${CC} ${CMAKE_CURRENT_LIST_DIR}/convert_and_read.c ${flags}
              -o ${WORK}/convert_and_read)
  # Outside a system folder the library is found through the loader's path.
  run("convert_and_read" COMMAND ${CMAKE_COMMAND} -E env LD_LIBRARY_PATH=${PREFIX}/${LIBDIR}
                                 ${WORK}/convert_and_read
      WORKING_DIRECTORY ${WORK}/run OUTPUT printed)
  expect_equal("convert_and_read built with pkg-config" "${printed}" "${PEOPLE_READ_BACK}")
  run("compiling the README's convert_text.c with pkg-config's flags"
      COMMAND ${CC} ${CONVERT_TEXT_SOURCE} ${flags} -o ${WORK}/convert_text)
  run("convert_text" COMMAND ${CMAKE_COMMAND} -E env LD_LIBRARY_PATH=${PREFIX}/${LIBDIR}
                             ${WORK}/convert_text WORKING_DIRECTORY ${WORK}/run OUTPUT printed)
  expect_equal("the README's convert_text.c built with pkg-config" "${printed}"
               "${CONVERT_TEXT_PRINTS}")

elseif(HOW STREQUAL "java")
  set(jar ${PREFIX}/share/quillet/quillet.jar)
  run("javac" COMMAND ${JAVAC} -cp ${jar} -d ${WORK}/classes
                      ${CMAKE_CURRENT_LIST_DIR}/ConvertAndQueue.java)
  # Our install aide from the prefix, in a folder of its own that the registry file names.
  file(MAKE_DIRECTORY ${WORK}/aide)
  file(COPY_FILE ${PREFIX}/lib/quillet/InstAide.dll ${WORK}/aide/InstAide.dll)
  file(WRITE ${WORK}/aide/users.txt "Ann\n")
  file(WRITE ${WORK}/registry.ini "[Software\\Corvane\\Quillet\\Core]\nPath=${WORK}/aide\n")
  file(WRITE ${WORK}/run/shop.csv "Tea,2\r\nBread,1\r\n")
  run("java" COMMAND ${CMAKE_COMMAND} -E env --unset=LD_LIBRARY_PATH --unset=CLASSPATH
                     QUILLET_REGISTRY=${WORK}/registry.ini
                     ${JAVA} -Djava.library.path=${PREFIX}/${LIBDIR} -cp ${jar}:${WORK}/classes
                     ConvertAndQueue shop.csv Ann
      WORKING_DIRECTORY ${WORK}/run OUTPUT printed)
  expect_equal("ConvertAndQueue" "${printed}" "shop.csv: converted and queued for Ann\n")
  # The queued copy is the file written, which has the Java class's twenty fields.
  run("cmp" COMMAND ${CMAKE_COMMAND} -E compare_files ${WORK}/run/shop.pdb
                    ${WORK}/aide/Ann/Install/shop.pdb)
  run("quillet dump --csv" COMMAND ${PREFIX}/bin/quillet dump --csv ${WORK}/run/shop.pdb
      OUTPUT back)
  set(labels "field0")
  foreach(i RANGE 1 19)
    string(APPEND labels ",field${i}")
  endforeach()
  expect_equal("the database of the Java conversion" "${back}"
               "${labels}\nTea,2,,,,,,,,,,,,,,,,,,\nBread,1,,,,,,,,,,,,,,,,,,\n")
else()
  message(FATAL_ERROR "HOW must be cmake, pkg-config or java, not '${HOW}'")
endif()
