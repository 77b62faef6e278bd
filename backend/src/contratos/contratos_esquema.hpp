#pragma once
// Schema step of the contracts and their templates, with the default template every studio starts with.
#include <string_view>

namespace estudix::contratos {

// A contract keeps its own copy of the values it was made with (a later edit of the quote or the client does
// not change a signed document) and its generated text. Deleting a template leaves its contracts as they are.
inline constexpr std::string_view kEsquemaContratos = R"sql(
  CREATE TABLE contrato_modelos (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    nome TEXT NOT NULL CHECK (nome <> ''),
    categoria TEXT CHECK (categoria IS NULL OR categoria IN ('studio', 'externo', 'evento')),
    corpo TEXT NOT NULL,
    padrao INTEGER NOT NULL DEFAULT 0 CHECK (padrao IN (0, 1)),
    criado_em TEXT NOT NULL
  );
  CREATE UNIQUE INDEX um_modelo_padrao ON contrato_modelos (padrao) WHERE padrao = 1;

  CREATE TABLE contratos (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    numero INTEGER NOT NULL UNIQUE,
    status TEXT NOT NULL CHECK (status IN ('rascunho', 'enviado', 'assinado', 'cancelado')),
    cliente_id INTEGER NOT NULL REFERENCES clientes (id),
    titulo TEXT NOT NULL CHECK (titulo <> ''),
    categoria TEXT NOT NULL CHECK (categoria IN ('studio', 'externo', 'evento')),
    data_evento TEXT,
    local TEXT,
    fotos_incluidas INTEGER CHECK (fotos_incluidas IS NULL OR fotos_incluidas >= 0),
    valor_total_centavos INTEGER NOT NULL CHECK (valor_total_centavos > 0),
    sinal_percentual REAL CHECK (sinal_percentual IS NULL OR sinal_percentual BETWEEN 0 AND 100),
    parcelas_restante INTEGER CHECK (parcelas_restante IS NULL OR parcelas_restante >= 1),
    observacoes TEXT,
    corpo TEXT NOT NULL,
    modelo_id INTEGER REFERENCES contrato_modelos (id) ON DELETE SET NULL,
    orcamento_id INTEGER REFERENCES orcamentos (id),
    ensaio_id INTEGER,
    agendamento_id INTEGER,
    criado_em TEXT NOT NULL,
    enviado_em TEXT,
    assinado_em TEXT,
    assinado_por TEXT,
    meio_assinatura TEXT CHECK (meio_assinatura IS NULL OR meio_assinatura IN ('papel', 'whatsapp', 'email', 'outro'))
  );
  CREATE INDEX contratos_por_cliente ON contratos (cliente_id);
  CREATE INDEX contratos_por_orcamento ON contratos (orcamento_id);

  INSERT INTO contrato_modelos (nome, categoria, padrao, criado_em, corpo) VALUES ('Prestação de serviços fotográficos', NULL, 1, datetime('now', 'localtime'),
'CONTRATO DE PRESTAÇÃO DE SERVIÇOS FOTOGRÁFICOS

CONTRATANTE: {{cliente.nome}}, CPF/CNPJ {{cliente.documento}}, com endereço em {{cliente.endereco}}, telefone {{cliente.telefone}}, e-mail {{cliente.email}}.

CONTRATADA: {{estudio.nome}}, CNPJ {{estudio.cnpj}}, com sede em {{estudio.endereco}}, telefone {{estudio.telefone}}, e-mail {{estudio.email}}.

As partes acima têm entre si justo e contratado o seguinte.

1. DO OBJETO
A CONTRATADA prestará à CONTRATANTE serviços de fotografia para o trabalho "{{trabalho.titulo}}" ({{trabalho.categoria}}), em {{trabalho.data}}, no local {{trabalho.local}}, com {{trabalho.fotos_incluidas}} fotos editadas incluídas. Fotos além das incluídas podem ser adquiridas à parte.

2. DO VALOR E DO PAGAMENTO
O valor total dos serviços é de {{valor.total}}. Na assinatura deste contrato a CONTRATANTE paga o sinal de {{valor.sinal}} ({{valor.sinal_percentual}}), que reserva a data. O restante, {{valor.restante}}, será pago em {{valor.parcelas}}.

3. DA ENTREGA
As fotos serão entregues em galeria online, editadas, em até 30 (trinta) dias úteis após a escolha feita pela CONTRATANTE.

4. DO CANCELAMENTO E DA REMARCAÇÃO
O sinal não é devolvido em caso de desistência da CONTRATANTE. Uma remarcação pode ser feita uma vez, sem custo, com aviso de pelo menos 15 (quinze) dias e conforme a agenda da CONTRATADA.

5. DO USO DE IMAGEM
A CONTRATANTE autoriza a CONTRATADA a usar as imagens em seu portfólio e redes sociais, salvo pedido contrário por escrito.

6. DO FORO
Fica eleito o foro da comarca de {{estudio.cidade}} para dirimir qualquer questão deste contrato.

{{estudio.cidade}}, {{data.hoje}}.


_______________________________________
{{cliente.nome}} (CONTRATANTE)


_______________________________________
{{estudio.nome}} (CONTRATADA)
');
)sql";

}  // namespace estudix::contratos
