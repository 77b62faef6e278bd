/*
 * Declares the route-registration entry points of the backend's modules, each filling the same
 * Rotas, so the server setup only has to call registrarRotasDosModulos.
 */
#pragma once
// Each resource's route registration; `registrarRotasDosModulos` calls them all.
// A new resource adds its function here and one call in modulos.cpp.
#include "servidor/nucleo.hpp"
#include "servidor/rotas.hpp"

namespace estudix::backend {

// Takes the Nucleo as const, so health routes can only read it. The modules given a mutable Nucleo
// below may use its services in ways that change state.
void registrarRotasSaude(Rotas& rotas, const Nucleo& nucleo);
void registrarRotasAuth(Rotas& rotas, Nucleo& nucleo);
void registrarRotasEstudio(Rotas& rotas);
void registrarRotasClientes(Rotas& rotas);
void registrarRotasCep(Rotas& rotas);
void registrarRotasPacotes(Rotas& rotas);
void registrarRotasEnsaios(Rotas& rotas);
void registrarRotasFotos(Rotas& rotas);
void registrarRotasPresets(Rotas& rotas);
void registrarRotasFinanceiro(Rotas& rotas);
void registrarRotasCategoriasFinanceiras(Rotas& rotas);
void registrarRotasProcessamento(Rotas& rotas);
void registrarRotasOrcamentos(Rotas& rotas);
void registrarRotasContratos(Rotas& rotas);
void registrarRotasAgenda(Rotas& rotas);
void registrarRotasPedidos(Rotas& rotas, Nucleo& nucleo);
void registrarRotasPublicacao(Rotas& rotas, Nucleo& nucleo);
void registrarRotasNuvem(Rotas& rotas, Nucleo& nucleo);
void registrarRotasInicio(Rotas& rotas);
void registrarRotasPix(Rotas& rotas);
void registrarRotasWhatsapp(Rotas& rotas);
void registrarRotasPrivacidade(Rotas& rotas, Nucleo& nucleo);

// Calls the functions above plus the documents-online one declared elsewhere. A function declared
// here but not called there registers no routes.
void registrarRotasDosModulos(Rotas& rotas, Nucleo& nucleo);

}  // namespace estudix::backend
