# Prepares the install aide folder and registry file that the Java tests run against:
#   cmake -DAIDE=<InstAide.dll> -DWORK=<folder> -P prepare_aide.cmake
# Users Ann, Bob and Cy; Cy's queue is a plain file, so every install for Cy fails.
cmake_minimum_required(VERSION 3.25)
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}/aide/Cy" "${WORK}/cwd")
file(COPY_FILE "${AIDE}" "${WORK}/aide/InstAide.dll")
file(WRITE "${WORK}/aide/users.txt" "Ann\nBob\nCy\n")
file(WRITE "${WORK}/aide/Cy/Install" "not a folder")
file(WRITE "${WORK}/registry.ini" "[Software\\Corvane\\Quillet\\Core]\nPath=${WORK}/aide\n")
