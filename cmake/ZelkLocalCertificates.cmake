# A local certificate authority and a "localhost" certificate for the stand-in
# server, made at build time so no private key is ever committed.
find_program(OPENSSL_PROGRAM openssl REQUIRED)
set(ZELK_LOCAL_CERTIFICATE_FILES
    "${ZELK_LOCAL_CERTIFICATE_DIR}/zelk_local_ca.pem"
    "${ZELK_LOCAL_CERTIFICATE_DIR}/localhost.pem"
    "${ZELK_LOCAL_CERTIFICATE_DIR}/localhost.key")
add_custom_command(
  OUTPUT ${ZELK_LOCAL_CERTIFICATE_FILES}
  COMMAND bash "${CMAKE_SOURCE_DIR}/tools/generate_local_certificates.sh" "${ZELK_LOCAL_CERTIFICATE_DIR}"
  DEPENDS "${CMAKE_SOURCE_DIR}/tools/generate_local_certificates.sh"
  COMMENT "Generating the local certificate authority and localhost certificate"
  VERBATIM)
add_custom_target(zelk_local_certificates ALL DEPENDS ${ZELK_LOCAL_CERTIFICATE_FILES})
