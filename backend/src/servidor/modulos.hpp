#pragma once
// Each resource's route registration; `registrarRotasDosModulos` calls them all.
// A new resource adds its function here and one call in modulos.cpp.
#include "servidor/nucleo.hpp"
#include "servidor/rotas.hpp"

namespace estudix::backend {

void registrarRotasSaude(Rotas& rotas);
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
void registrarRotasPedidos(Rotas& rotas, Nucleo& nucleo);
void registrarRotasPublicacao(Rotas& rotas, Nucleo& nucleo);

void registrarRotasDosModulos(Rotas& rotas, Nucleo& nucleo);

}  // namespace estudix::backend
