# Compiles .proto files with protoc into a target. The generated headers are included as
# "protos/<name>.pb.h", relative to the folder that holds the protos/ folder.
find_program(TORVANE_PROTOC protoc REQUIRED)

function(torvane_add_protos target root)
  set(out ${CMAKE_CURRENT_BINARY_DIR}/generated-protos/${target})
  file(GLOB protos CONFIGURE_DEPENDS ${root}/protos/*.proto)
  set(generated)
  foreach(proto ${protos})
    get_filename_component(name ${proto} NAME_WE)
    set(source ${out}/protos/${name}.pb.cc)
    set(header ${out}/protos/${name}.pb.h)
    add_custom_command(
      OUTPUT ${source} ${header}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${out}
      COMMAND ${TORVANE_PROTOC} --cpp_out=${out} -I ${root} ${proto}
      DEPENDS ${proto}
      COMMENT "protoc ${name}.proto"
      VERBATIM)
    list(APPEND generated ${source})
  endforeach()
  target_sources(${target} PRIVATE ${generated})
  target_include_directories(${target} PUBLIC ${out})
endfunction()
