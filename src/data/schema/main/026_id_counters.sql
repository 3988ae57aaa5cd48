-- Numbers of new rows never collide with rows already written, however those came in (an older
-- database, rows loaded by hand or by an import after the upgrade, the sample).

SET TERM ^ ;
-- Moves every id generator and every year's counter row past the highest number its table holds.
-- Run by this step, and by whatever writes rows with numbers of its own (the sample).
-- Call: EXECUTE PROCEDURE AJUSTA_NUMERADORES
CREATE OR ALTER PROCEDURE AJUSTA_NUMERADORES
AS
DECLARE VARIABLE M BIGINT;
DECLARE VARIABLE G BIGINT;
DECLARE VARIABLE ANO SMALLINT;
BEGIN
  SELECT COALESCE(MAX(REC_ID), 0) FROM RECONHECIMENTO_CURSO INTO :M;
  G = GEN_ID(GEN_RECONHECIMENTO_ID, 0);
  IF (G < M) THEN G = GEN_ID(GEN_RECONHECIMENTO_ID, M - G);

  SELECT COALESCE(MAX(PC_COD), 0) FROM PRODCIENT INTO :M;
  G = GEN_ID(GEN_PRODCIENT, 0);
  IF (G < M) THEN G = GEN_ID(GEN_PRODCIENT, M - G);

  FOR SELECT LOG_ANO, MAX(LOG_COD) FROM LOG GROUP BY LOG_ANO INTO :ANO, :M DO
    UPDATE LOG_SEQ SET SEQ = :M WHERE ANO = :ANO AND SEQ < :M;

  FOR SELECT ANO, MAX(SEQ) FROM ATUALIZA GROUP BY ANO INTO :ANO, :M DO
    UPDATE ATUALIZA_SEQ SET SEQ = :M WHERE ANO = :ANO AND SEQ < :M;
END^

-- A new act without a number takes the generator's next one, past every act already there.
CREATE OR ALTER TRIGGER TBI_RECONHECIMENTO_CURSO FOR RECONHECIMENTO_CURSO
ACTIVE BEFORE INSERT POSITION 0
AS
DECLARE VARIABLE M INTEGER;
BEGIN
  IF (NEW.REC_ID IS NULL) THEN
  BEGIN
    NEW.REC_ID = NEXT VALUE FOR GEN_RECONHECIMENTO_ID;
    IF (EXISTS (SELECT 1 FROM RECONHECIMENTO_CURSO R WHERE R.REC_ID >= NEW.REC_ID)) THEN
    BEGIN
      SELECT MAX(R.REC_ID) FROM RECONHECIMENTO_CURSO R INTO :M;
      NEW.REC_ID = GEN_ID(GEN_RECONHECIMENTO_ID, M - NEW.REC_ID + 1);
    END
  END
END^

-- Next change-log number of a year, or the first of QUANT consecutive ones (a run numbers its
-- rows in one call).
--
-- The year's counter row is bumped in an autonomous transaction that commits at once, so a
-- workstation holding a long save open never makes another one's log row wait or fail, and two
-- workstations never get the same number. Numbers taken by a save that later rolls back are not
-- used again: the year's numbers may have holes, never duplicates. The first number of a year
-- follows the highest row already written that year, and rows written without the counter (an
-- import) move it past them.
--
-- Call: SELECT SEQ FROM NEXTLOG(:ano) or SELECT SEQ FROM NEXTLOG(:ano, :quant)
CREATE OR ALTER PROCEDURE NEXTLOG (AUXANO SMALLINT, QUANT INTEGER = 1)
RETURNS (SEQ INTEGER)
AS
DECLARE VARIABLE TENTATIVAS INTEGER = 0;
DECLARE VARIABLE FEITO SMALLINT = 0;
BEGIN
  IF (QUANT IS NULL OR QUANT < 1) THEN QUANT = 1;
  WHILE (FEITO = 0) DO
  BEGIN
    BEGIN
      IN AUTONOMOUS TRANSACTION DO
      BEGIN
        SEQ = NULL;
        UPDATE LOG_SEQ SET SEQ = SEQ + :QUANT WHERE ANO = :AUXANO RETURNING SEQ INTO :SEQ;
        IF (SEQ IS NULL) THEN
        BEGIN
          SELECT COALESCE(MAX(L.LOG_COD), 0) + :QUANT FROM LOG L WHERE L.LOG_ANO = :AUXANO INTO :SEQ;
          INSERT INTO LOG_SEQ (ANO, SEQ) VALUES (:AUXANO, :SEQ);
        END
        ELSE IF (EXISTS (SELECT 1 FROM LOG L WHERE L.LOG_ANO = :AUXANO AND L.LOG_COD > :SEQ - :QUANT)) THEN
        BEGIN
          SELECT MAX(L.LOG_COD) + :QUANT FROM LOG L WHERE L.LOG_ANO = :AUXANO INTO :SEQ;
          UPDATE LOG_SEQ SET SEQ = :SEQ WHERE ANO = :AUXANO;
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
  SEQ = SEQ - QUANT + 1;
  SUSPEND;
END^

-- Next queue number of a year, or the first of QUANT consecutive ones; as NEXTLOG.
--
-- Call: EXECUTE PROCEDURE NEXTATUALIZA(:ano) returning SEQ
-- (SELECT SEQ FROM NEXTATUALIZA(:ano, :quant) works too).
CREATE OR ALTER PROCEDURE NEXTATUALIZA (AUXANO SMALLINT, QUANT INTEGER = 1)
RETURNS (SEQ INTEGER)
AS
DECLARE VARIABLE TENTATIVAS INTEGER = 0;
DECLARE VARIABLE FEITO SMALLINT = 0;
BEGIN
  IF (QUANT IS NULL OR QUANT < 1) THEN QUANT = 1;
  WHILE (FEITO = 0) DO
  BEGIN
    BEGIN
      IN AUTONOMOUS TRANSACTION DO
      BEGIN
        SEQ = NULL;
        UPDATE ATUALIZA_SEQ SET SEQ = SEQ + :QUANT WHERE ANO = :AUXANO RETURNING SEQ INTO :SEQ;
        IF (SEQ IS NULL) THEN
        BEGIN
          SELECT COALESCE(MAX(A.SEQ), 0) + :QUANT FROM ATUALIZA A WHERE A.ANO = :AUXANO INTO :SEQ;
          INSERT INTO ATUALIZA_SEQ (ANO, SEQ) VALUES (:AUXANO, :SEQ);
        END
        ELSE IF (EXISTS (SELECT 1 FROM ATUALIZA A WHERE A.ANO = :AUXANO AND A.SEQ > :SEQ - :QUANT)) THEN
        BEGIN
          SELECT MAX(A.SEQ) + :QUANT FROM ATUALIZA A WHERE A.ANO = :AUXANO INTO :SEQ;
          UPDATE ATUALIZA_SEQ SET SEQ = :SEQ WHERE ANO = :AUXANO;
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
  SEQ = SEQ - QUANT + 1;
  SUSPEND;
END^
SET TERM ; ^
