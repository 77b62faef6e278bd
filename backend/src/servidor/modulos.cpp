/*
 * Puts the routes of every resource module into one Rotas table at start. The shared Nucleo goes
 * only to the modules whose registration functions take it; the others get the routes alone.
 */
#include "servidor/modulos.hpp"

#include "documentos_online/documentos_online_rotas.hpp"

namespace estudix::backend {

void registrarRotasDosModulos(Rotas& rotas, Nucleo& nucleo) {
  registrarRotasSaude(rotas, nucleo);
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
  registrarRotasProcessamento(rotas);
  registrarRotasOrcamentos(rotas);
  registrarRotasContratos(rotas);
  registrarRotasAgenda(rotas);
  registrarRotasPedidos(rotas, nucleo);
  registrarRotasPublicacao(rotas, nucleo);
  registrarRotasNuvem(rotas, nucleo);
  registrarRotasInicio(rotas);
  // Declared in documentos_online_rotas.hpp rather than in modulos.hpp, unlike every other call
  // here.
  registrarRotasDocumentosOnline(rotas, nucleo);
  registrarRotasPix(rotas);
  registrarRotasWhatsapp(rotas);
  registrarRotasPrivacidade(rotas, nucleo);
}

}  // namespace estudix::backend
