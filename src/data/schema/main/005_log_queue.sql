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
-- Why a counter row and not a generator: the numbers must restart every year and
-- must not be lost when the queueing write rolls back. The counter row is updated
-- in the caller's own transaction, so it stays locked until that transaction ends:
-- a second workstation queueing at the same moment gets a lock conflict at once
-- (its transactions are NO WAIT) and its write bracket fails and rolls back, instead
-- of both reading the same number. A rollback also returns the number, so the
-- year's sequence has no holes. The first call of a year creates the row, starting
-- after any number already queued for that year; two first calls at once collide on
-- PK_ATUALIZA_SEQ, again an error and never a duplicate number.
--
-- Call: EXECUTE PROCEDURE NEXTATUALIZA(:ano) returning SEQ
-- (SELECT SEQ FROM NEXTATUALIZA(:ano) works too).
CREATE PROCEDURE NEXTATUALIZA (AUXANO SMALLINT)
RETURNS (SEQ INTEGER)
AS
BEGIN
  SEQ = NULL;
  UPDATE ATUALIZA_SEQ SET SEQ = SEQ + 1
   WHERE ANO = :AUXANO
   RETURNING SEQ INTO :SEQ;
  IF (SEQ IS NULL) THEN
  BEGIN
    SELECT COALESCE(MAX(A.SEQ), 0) + 1 FROM ATUALIZA A WHERE A.ANO = :AUXANO INTO :SEQ;
    INSERT INTO ATUALIZA_SEQ (ANO, SEQ) VALUES (:AUXANO, :SEQ);
  END
  SUSPEND;
END^
SET TERM ; ^
