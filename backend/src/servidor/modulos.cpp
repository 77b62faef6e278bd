#include "servidor/modulos.hpp"

namespace estudix::backend {

void registrarRotasDosModulos(Rotas& rotas, Nucleo& nucleo) {
  registrarRotasSaude(rotas);
  registrarRotasAuth(rotas, nucleo);
  registrarRotasEstudio(rotas);
}

}  // namespace estudix::backend
