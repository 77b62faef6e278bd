#include "servidor/modulos.hpp"

namespace estudix::backend {

void registrarRotasDosModulos(Rotas& rotas, Nucleo& nucleo) {
  registrarRotasSaude(rotas);
  registrarRotasAuth(rotas, nucleo);
  registrarRotasEstudio(rotas);
  registrarRotasClientes(rotas);
  registrarRotasCep(rotas);
  registrarRotasPacotes(rotas);
  registrarRotasEnsaios(rotas);
  registrarRotasFotos(rotas);
  registrarRotasPresets(rotas);
  registrarRotasFinanceiro(rotas);
  registrarRotasCategoriasFinanceiras(rotas);
  registrarRotasPedidos(rotas, nucleo);
  registrarRotasPublicacao(rotas, nucleo);
}

}  // namespace estudix::backend
