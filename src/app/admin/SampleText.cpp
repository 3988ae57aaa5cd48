/*
 * Text helpers with no database access: check digits for eight-digit codes and CPFs, folding text
 * to plain lowercase letters, and fixed lists of great areas, centres, given names, surnames,
 * discipline names, streets, districts, cities and states. Each list is a function-local static
 * built on its first call (thread-safe since C++11) and returned by const reference, so every
 * caller shares one object in one fixed order.
 */
#include "app/admin/SampleText.h"

namespace admin::sample {

// Mod-11 digit with weights 9 down to 2 over the first eight characters, 0 when the remainder is 0
// or 1. For "12345678" the sum is 156, remainder 2, giving "123456789". Expects at least eight
// digit characters.
QString withAreaDigit(const QString& eightDigits) {
  int sum = 0;
  for (int i = 0; i < 8; ++i) sum += eightDigits[i].digitValue() * (9 - i);
  const int r = sum % 11;
  return eightDigits + QString::number(r > 1 ? 11 - r : 0);
}

// First digit from weights 10 down to 2, second from weights 11 down to 3 plus twice the first;
// each is 11 minus the sum mod 11, or 0 when that exceeds 9. For "123456789": 210 mod 11 is 1, and
// 10 becomes 0; 255 mod 11 is 2, giving 9, so "12345678909".
QString withCpfDigits(const QString& nineDigits) {
  int sum = 0;
  for (int i = 0; i < 9; ++i) sum += (10 - i) * nineDigits[i].digitValue();
  int d1 = 11 - sum % 11;
  if (d1 > 9) d1 = 0;
  sum = 0;
  for (int i = 0; i < 9; ++i) sum += (11 - i) * nineDigits[i].digitValue();
  sum += 2 * d1;
  int d2 = 11 - sum % 11;
  if (d2 > 9) d2 = 0;
  return nineDigits + QString::number(d1) + QString::number(d2);
}

// NFD splits each accented letter into its base letter and its mark; after lowercasing, only a to
// z are kept, so marks, spaces, digits and punctuation all go. "João Silva" gives "joaosilva".
QString asciiLetters(const QString& text) {
  QString out;
  for (QChar c : text.normalized(QString::NormalizationForm_D).toLower())
    if (c >= 'a' && c <= 'z') out += c;
  return out;
}

const std::vector<GreatArea>& greatAreas() {
  static const std::vector<GreatArea> list = {
      {"Ciências Exatas e da Terra", {"Matemática", "Física", "Química", "Geociências", "Ciência da Computação"}},
      {"Ciências Biológicas", {"Ecologia", "Botânica", "Zoologia", "Genética"}},
      {"Engenharias", {"Engenharia Civil", "Engenharia Elétrica", "Engenharia Sanitária", "Engenharia de Minas"}},
      {"Ciências da Saúde", {"Medicina", "Enfermagem", "Saúde Coletiva", "Nutrição"}},
      {"Ciências Agrárias", {"Agronomia", "Zootecnia", "Medicina Veterinária", "Engenharia Florestal"}},
      {"Ciências Sociais Aplicadas", {"Direito", "Administração", "Economia", "Serviço Social"}},
      {"Ciências Humanas", {"Educação", "História", "Geografia", "Psicologia"}},
      {"Linguística, Letras e Artes", {"Linguística", "Letras", "Artes", "Música"}},
  };
  return list;
}

// The third values run from 0 to 7, the index range of greatAreas' eight entries; 6 is shared by
// IE and ICHS, and 3 by FCM and FANUT.
const std::vector<CentreInfo>& centres() {
  static const std::vector<CentreInfo> list = {
      {"ICET", "Instituto de Ciências Exatas e da Terra", 0},
      {"IB", "Instituto de Biociências", 1},
      {"FAET", "Faculdade de Arquitetura, Engenharia e Tecnologia", 2},
      {"FCM", "Faculdade de Ciências Médicas", 3},
      {"FAMEVZ", "Faculdade de Agronomia e Zootecnia", 4},
      {"FD", "Faculdade de Direito", 5},
      {"IE", "Instituto de Educação", 6},
      {"IL", "Instituto de Linguagens", 7},
      {"ICHS", "Instituto de Ciências Humanas e Sociais", 6},
      {"FANUT", "Faculdade de Nutrição", 3},
  };
  return list;
}

// 36 names here and 36 in femaleNames, accents kept as written.
const QStringList& maleNames() {
  static const QStringList l = {
      "João", "José", "Antônio", "Francisco", "Carlos", "Paulo", "Pedro", "Lucas", "Luís",
      "Marcos", "Gabriel", "Rafael", "Daniel", "Marcelo", "Bruno", "Eduardo", "Felipe", "Raimundo",
      "Rodrigo", "Sérgio", "André", "Fábio", "Vinícius", "Márcio", "Otávio", "Caio", "Tiago",
      "Sebastião", "Joaquim", "Benedito", "Inácio", "Cássio", "Júlio", "Rogério", "Estêvão", "Heitor"};
  return l;
}

const QStringList& femaleNames() {
  static const QStringList l = {
      "Maria", "Ana", "Francisca", "Antônia", "Adriana", "Juliana", "Márcia", "Fernanda", "Patrícia",
      "Aline", "Sandra", "Camila", "Amanda", "Bruna", "Jéssica", "Letícia", "Júlia", "Luciana",
      "Vanessa", "Mariana", "Gabriela", "Vitória", "Cecília", "Lúcia", "Mônica", "Débora", "Cláudia",
      "Beatriz", "Helena", "Inês", "Conceição", "Graça", "Glória", "Sônia", "Tânia", "Rosângela"};
  return l;
}

// Conceição appears here and in femaleNames as well.
const QStringList& surnames() {
  static const QStringList l = {
      "Silva", "Santos", "Oliveira", "Souza", "Rodrigues", "Ferreira", "Alves", "Pereira", "Lima",
      "Gomes", "Costa", "Ribeiro", "Martins", "Carvalho", "Almeida", "Lopes", "Soares", "Fernandes",
      "Vieira", "Barbosa", "Rocha", "Dias", "Nascimento", "Andrade", "Moreira", "Nunes", "Marques",
      "Machado", "Mendes", "Freitas", "Cardoso", "Ramos", "Gonçalves", "Araújo", "Conceição",
      "Magalhães", "Guimarães", "Brandão", "Falcão", "Simões", "Gusmão", "Assunção", "Patrício",
      "Estevão", "Sá", "Fontes", "Queiroz", "Aragão", "Leão", "Damião", "Romão", "Cintra"};
  return l;
}

const QStringList& disciplineNames() {
  static const QStringList l = {
      "Metodologia da Pesquisa Científica", "Seminários de Pesquisa", "Estatística Aplicada",
      "Tópicos Especiais", "Estágio de Docência", "Epistemologia da Ciência",
      "Redação Científica", "Análise de Dados", "Fundamentos Teóricos", "Métodos Quantitativos",
      "Métodos Qualitativos", "Ética na Pesquisa", "Planejamento Experimental",
      "Leituras Orientadas", "Modelagem e Simulação", "Políticas Públicas",
      "Gestão de Projetos", "Didática do Ensino Superior", "História e Filosofia da Ciência",
      "Seminário de Dissertação", "Seminário de Tese", "Laboratório de Pesquisa",
      "Análise Crítica da Literatura", "Comunicação Científica", "Tecnologias Aplicadas",
      "Avaliação e Diagnóstico", "Sustentabilidade e Ambiente", "Inovação e Propriedade Intelectual"};
  return l;
}

const QStringList& streets() {
  static const QStringList l = {
      "Rua Barão de Melgaço", "Avenida Getúlio Vargas", "Rua Comandante Costa", "Avenida Fernando Corrêa",
      "Rua Joaquim Murtinho", "Avenida Rubens de Mendonça", "Rua São Benedito", "Rua Treze de Junho",
      "Avenida Isaac Póvoas", "Rua Pedro Celestino", "Rua Cândido Mariano", "Avenida Tenente Coronel Duarte"};
  return l;
}

const QStringList& districts() {
  static const QStringList l = {"Centro", "Boa Esperança", "Jardim Itália", "Coxipó", "Porto",
                                "Bandeirantes", "Goiabeira", "Araés", "Jardim Cuiabá", "Santa Rosa"};
  return l;
}

// The first eight cities are in MT, and every state code used here is one of states().
const std::vector<City>& cities() {
  static const std::vector<City> l = {
      {"Cuiabá", "MT"}, {"Várzea Grande", "MT"}, {"Rondonópolis", "MT"}, {"Sinop", "MT"},
      {"Barra do Garças", "MT"}, {"Cáceres", "MT"}, {"Tangará da Serra", "MT"}, {"Pontes e Lacerda", "MT"},
      {"Goiânia", "GO"}, {"Brasília", "DF"}, {"Campo Grande", "MS"}, {"Porto Velho", "RO"},
      {"São Paulo", "SP"}, {"Ribeirão Preto", "SP"}, {"Rio de Janeiro", "RJ"}, {"Belo Horizonte", "MG"},
      {"Uberlândia", "MG"}, {"Curitiba", "PR"}, {"Londrina", "PR"}, {"Porto Alegre", "RS"},
      {"Florianópolis", "SC"}, {"Salvador", "BA"}, {"Recife", "PE"}, {"Fortaleza", "CE"},
      {"São Luís", "MA"}, {"Belém", "PA"}, {"Manaus", "AM"}, {"Teresina", "PI"}, {"João Pessoa", "PB"},
      {"Maceió", "AL"}, {"Aracaju", "SE"}, {"Natal", "RN"}, {"Vitória", "ES"}, {"Palmas", "TO"}};
  return l;
}

// All 27 entries, ordered by state name rather than code: Amapá comes before Amazonas, so AP
// before AM.
const std::vector<State>& states() {
  static const std::vector<State> l = {
      {"AC", "Acre"}, {"AL", "Alagoas"}, {"AP", "Amapá"}, {"AM", "Amazonas"}, {"BA", "Bahia"},
      {"CE", "Ceará"}, {"DF", "Distrito Federal"}, {"ES", "Espírito Santo"}, {"GO", "Goiás"},
      {"MA", "Maranhão"}, {"MT", "Mato Grosso"}, {"MS", "Mato Grosso do Sul"}, {"MG", "Minas Gerais"},
      {"PA", "Pará"}, {"PB", "Paraíba"}, {"PR", "Paraná"}, {"PE", "Pernambuco"}, {"PI", "Piauí"},
      {"RJ", "Rio de Janeiro"}, {"RN", "Rio Grande do Norte"}, {"RS", "Rio Grande do Sul"},
      {"RO", "Rondônia"}, {"RR", "Roraima"}, {"SC", "Santa Catarina"}, {"SP", "São Paulo"},
      {"SE", "Sergipe"}, {"TO", "Tocantins"}};
  return l;
}

}  // namespace admin::sample
