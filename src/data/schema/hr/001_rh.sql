-- Stand-in for the institution's human-resources database: only the tables and
-- columns that the daily professor import reads. Widths match the columns of the
-- main database they are copied into.

-- Staff. SRV_TECDOC "D" marks a professor; SRV_SIT is the staff situation
-- ("01", "03", ...).
CREATE TABLE SERVIDOR (
  SRV_CPF      VARCHAR(11) NOT NULL,
  SRV_SIAPE    VARCHAR(7),
  SRV_NOME     VARCHAR(80),
  SRV_SEXO     VARCHAR(1),
  SRV_TECDOC   VARCHAR(1),
  SRV_SIT      VARCHAR(2),
  SRV_FONE     VARCHAR(30),
  SRV_TITULO   VARCHAR(2),
  SRV_LOTFUNC  VARCHAR(12),
  SRV_LOTORIG  VARCHAR(12),
  SRV_VINCULO  VARCHAR(2),
  CONSTRAINT PK_SERVIDOR PRIMARY KEY (SRV_CPF)
);
CREATE INDEX IX_SERVIDOR_SIT ON SERVIDOR (SRV_SIT, SRV_TECDOC);

-- Organisational units (posts).
CREATE TABLE LOTACAO (
  LOT_COD      VARCHAR(12) NOT NULL,
  LOT_SIGLA    VARCHAR(30),
  LOT_DESC     VARCHAR(80),
  CONSTRAINT PK_LOTACAO PRIMARY KEY (LOT_COD)
);

-- Employment bonds; VC_QUADRO becomes VINC_TUTOR in the main database.
CREATE TABLE VINCULO (
  VC_COD       VARCHAR(2) NOT NULL,
  VC_DESC      VARCHAR(80),
  VC_QUADRO    VARCHAR(1),
  CONSTRAINT PK_VINCULO PRIMARY KEY (VC_COD)
);
