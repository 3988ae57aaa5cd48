-- Change log and the queue of changes for the campus installations.

-- One row per insert, change or removal made through the screens. LOG_COD is the
-- year's highest + 1; the key turns two writers taking the same number into a
-- duplicate-key error, and the writer retries with a fresh maximum.
CREATE TABLE LOG (
  LOG_ANO     SMALLINT NOT NULL,
  LOG_COD     INTEGER NOT NULL,
  LOG_TIPO    VARCHAR(1),
  LOG_TABELA  VARCHAR(15),
  LOG_DATA    TIMESTAMP,
  LOG_HORA    VARCHAR(8),
  LOG_LOGIN   VARCHAR(8),
  LOG_OBS     VARCHAR(250),
  LOG_CHAVE   VARCHAR(100),
  CONSTRAINT PK_LOG PRIMARY KEY (LOG_ANO, LOG_COD)
);
-- the search lists newest first
CREATE DESCENDING INDEX IX_LOG_RECENTES ON LOG (LOG_ANO, LOG_COD);
CREATE INDEX IX_LOG_DATA ON LOG (LOG_DATA);
CREATE INDEX IX_LOG_LOGIN ON LOG (LOG_LOGIN);

-- Queue of changes that the campus installations apply; numbered per year.
CREATE TABLE ATUALIZA (
  ANO        SMALLINT NOT NULL,
  SEQ        INTEGER NOT NULL,
  DATA       TIMESTAMP,
  HORA       VARCHAR(12),
  TIPO       VARCHAR(1),
  CENTRO     VARCHAR(2),
  ALLCENT    SMALLINT,
  TABELA     VARCHAR(31),
  CHAVE      VARCHAR(250),
  TIPOCHAVE  VARCHAR(30),
  VALORCHAVE VARCHAR(1000),
  CAMPO      VARCHAR(4000),
  TIPOCAMPO  VARCHAR(500),
  VALORCAMPO BLOB SUB_TYPE TEXT,
  RECEBIDO   VARCHAR(1),
  HORAREC    VARCHAR(12),
  DATAREC    TIMESTAMP,
  LISTREC    VARCHAR(500),
  CONSTRAINT PK_ATUALIZA PRIMARY KEY (ANO, SEQ)
);
CREATE INDEX IX_ATUALIZA_DATA ON ATUALIZA (DATA);
CREATE INDEX IX_ATUALIZA_TABELA ON ATUALIZA (TABELA);

-- One counter row per year for NEXTATUALIZA.
CREATE TABLE ATUALIZA_SEQ (
  ANO        SMALLINT NOT NULL,
  SEQ        INTEGER NOT NULL,
  CONSTRAINT PK_ATUALIZA_SEQ PRIMARY KEY (ANO)
);

SET TERM ^ ;
-- Next queue number of a year.
--
-- The counter row of the year is bumped in an autonomous transaction that commits at once, so
-- two workstations queueing at the same moment get different numbers and neither waits for the
-- other's whole write to finish (a counter held until the caller's commit would make every
-- concurrent queueing write fail under NO WAIT). A number taken by a write that later rolls back
-- is simply not used: the year's sequence may have holes, never duplicates. The rare collision
-- of two bumps in the very same instant is retried a bounded number of times.
--
-- Call: EXECUTE PROCEDURE NEXTATUALIZA(:ano) returning SEQ
-- (SELECT SEQ FROM NEXTATUALIZA(:ano) works too).
CREATE PROCEDURE NEXTATUALIZA (AUXANO SMALLINT)
RETURNS (SEQ INTEGER)
AS
DECLARE VARIABLE TENTATIVAS INTEGER = 0;
DECLARE VARIABLE FEITO SMALLINT = 0;
BEGIN
  WHILE (FEITO = 0) DO
  BEGIN
    BEGIN
      IN AUTONOMOUS TRANSACTION DO
      BEGIN
        SEQ = NULL;
        UPDATE ATUALIZA_SEQ SET SEQ = SEQ + 1 WHERE ANO = :AUXANO RETURNING SEQ INTO :SEQ;
        IF (SEQ IS NULL) THEN
        BEGIN
          SELECT COALESCE(MAX(A.SEQ), 0) + 1 FROM ATUALIZA A WHERE A.ANO = :AUXANO INTO :SEQ;
          INSERT INTO ATUALIZA_SEQ (ANO, SEQ) VALUES (:AUXANO, :SEQ);
        END
      END
      FEITO = 1;
      WHEN ANY DO
      BEGIN
        TENTATIVAS = TENTATIVAS + 1;
        IF (TENTATIVAS >= 200) THEN EXCEPTION;
      END
    END
  END
  SUSPEND;
END^
SET TERM ; ^
