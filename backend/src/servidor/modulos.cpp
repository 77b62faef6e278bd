#include "servidor/modulos.hpp"

namespace estudix::backend {

void registrarRotasDosModulos(Rotas& rotas, Nucleo& nucleo) {
  registrarRotasSaude(rotas);
  registrarRotasAuth(rotas, nucleo);
  registrarRotasEstudio(rotas);
  registrarRotasClientes(rotas);
  registrarRotasCep(rotas);
  registrarRotasPacotes(rotas);
  registrarRotasOrcamentos(rotas);
  registrarRotasContratos(rotas);
  registrarRotasEnsaios(rotas);
  registrarRotasFotos(rotas);
  registrarRotasFinanceiro(rotas);
  registrarRotasCategoriasFinanceiras(rotas);
  registrarRotasAgenda(rotas);
}

}  // namespace estudix::backend
