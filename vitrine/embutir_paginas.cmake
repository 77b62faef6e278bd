# Writes a C++ file holding every page template (and page script) of PASTA as a string, so the server runs without files
# beside it. Run at build time with -DPASTA=<templates folder> -DSAIDA=<generated .cpp>.
file(GLOB paginas "${PASTA}/*.html" "${PASTA}/*.js")
list(SORT paginas)
set(entradas "")
foreach(pagina ${paginas})
  get_filename_component(nome "${pagina}" NAME_WE)
  file(READ "${pagina}" conteudo)
  string(FIND "${conteudo}" ")PAGINA\"" conflito)
  if(NOT conflito EQUAL -1)
    message(FATAL_ERROR "${pagina} contém o delimitador )PAGINA\"")
  endif()
  string(APPEND entradas "    {\"${nome}\", R\"PAGINA(${conteudo})PAGINA\"},\n")
endforeach()
file(WRITE "${SAIDA}.tmp" "// Generated from vitrine/paginas by embutir_paginas.cmake; edit the templates, not this file.
#include \"web/paginas.hpp\"

#include <map>
#include <stdexcept>
#include <string>

namespace estudix::vitrine {

namespace {

const std::map<std::string_view, std::string_view> kPaginas = {
${entradas}};

}  // namespace

std::string_view modeloDePagina(std::string_view nome) {
  auto pagina = kPaginas.find(nome);
  if (pagina == kPaginas.end()) throw std::out_of_range(\"página desconhecida: \" + std::string(nome));
  return pagina->second;
}

}  // namespace estudix::vitrine
")
file(COPY_FILE "${SAIDA}.tmp" "${SAIDA}" ONLY_IF_DIFFERENT)
file(REMOVE "${SAIDA}.tmp")
