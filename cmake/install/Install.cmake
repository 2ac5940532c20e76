# cmake --install: the installation tree the side programs trust, all of it
# root's when installed by root (programs 0755, files 0644, folders 0755,
# none writable by group or others):
#   bin/        the two editions, Revive, VSKATool, Update, the skin package,
#               the certificate bundle, plugins/, webext/, formula/
#   share/update-key.pem   the release key the updater checks md5.txt.sig
#               against: VSKA_UPDATE_KEY names the public key file of the
#               release (no key is in the source tree; the install fails
#               without one)
#   the polkit action of Update (display allowed) and VSKATool, in
#               VSKA_POLKIT_ACTIONS_DIR (relative: below the prefix; pkexec
#               reads /usr/share/polkit-1/actions)
#   data/update/ the updater's folder (its cache is made there, 0700)
set(VSKA_UPDATE_KEY "" CACHE FILEPATH "The release's Ed25519 public key (PEM) for share/update-key.pem")
set(VSKA_POLKIT_ACTIONS_DIR "share/polkit-1/actions" CACHE STRING
    "Where the polkit action of the side programs is installed")
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

set(_vska_programs VSKAControl VSKATrial Revive VSKATool Update)
foreach(_p IN LISTS _vska_programs)
  if(TARGET ${_p})
    install(TARGETS ${_p} RUNTIME DESTINATION bin
            PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                        WORLD_READ WORLD_EXECUTE)
  endif()
endforeach()
install(FILES ${PROJECT_BINARY_DIR}/bin/VSKARes.zip ${PROJECT_BINARY_DIR}/bin/cacert.pem
        DESTINATION bin OPTIONAL)
foreach(_d plugins webext formula)
  install(DIRECTORY ${PROJECT_BINARY_DIR}/bin/${_d}/ DESTINATION bin/${_d} OPTIONAL)
endforeach()
install(DIRECTORY DESTINATION data/update)

# The key: given at install time, checked to be an Ed25519 public key.
install(CODE "
  set(_key \"${VSKA_UPDATE_KEY}\")
  if(NOT _key OR NOT EXISTS \"\${_key}\")
    message(FATAL_ERROR \"VSKA_UPDATE_KEY names no release public key (cmake -DVSKA_UPDATE_KEY=<update-key.pem>)\")
  endif()
  execute_process(COMMAND openssl pkey -pubin -in \"\${_key}\" -noout -text
                  OUTPUT_VARIABLE _text RESULT_VARIABLE _rc ERROR_QUIET)
  if(NOT _rc EQUAL 0 OR NOT _text MATCHES \"ED25519\")
    message(FATAL_ERROR \"\${_key} is not an Ed25519 public key\")
  endif()
  file(INSTALL DESTINATION \"\${CMAKE_INSTALL_PREFIX}/share\" TYPE FILE
       RENAME update-key.pem FILES \"\${_key}\"
       PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
")

# The polkit action names the installed programs by their absolute paths.
install(CODE "
  set(VSKA_INSTALL_BIN \"\${CMAKE_INSTALL_PREFIX}/bin\")
  configure_file(\"${CMAKE_CURRENT_LIST_DIR}/com.corvelveska.policy.in\"
                 \"${PROJECT_BINARY_DIR}/com.corvelveska.policy\" @ONLY)
  set(_dir \"${VSKA_POLKIT_ACTIONS_DIR}\")
  if(NOT IS_ABSOLUTE \"\${_dir}\")
    set(_dir \"\${CMAKE_INSTALL_PREFIX}/\${_dir}\")
  endif()
  file(INSTALL DESTINATION \"\${_dir}\" TYPE FILE
       FILES \"${PROJECT_BINARY_DIR}/com.corvelveska.policy\"
       PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
")
