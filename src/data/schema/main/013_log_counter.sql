-- Change-log numbers from a counter, as the queue numbers are taken.

-- One counter row per year for NEXTLOG.
CREATE TABLE LOG_SEQ (
  ANO        SMALLINT NOT NULL,
  SEQ        INTEGER NOT NULL,
  CONSTRAINT PK_LOG_SEQ PRIMARY KEY (ANO)
);

SET TERM ^ ;
-- Next change-log number of a year.
--
-- The year's counter row is bumped in an autonomous transaction that commits at once, so a
-- workstation holding a long save open never makes another one's log row wait or fail, and two
-- workstations never get the same number. A number taken by a save that later rolls back is not
-- used again: the year's numbers may have holes, never duplicates. The first number of a year
-- follows the highest row already written that year (databases logged before the counter).
--
-- Call: SELECT SEQ FROM NEXTLOG(:ano)
CREATE PROCEDURE NEXTLOG (AUXANO SMALLINT)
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
        UPDATE LOG_SEQ SET SEQ = SEQ + 1 WHERE ANO = :AUXANO RETURNING SEQ INTO :SEQ;
        IF (SEQ IS NULL) THEN
        BEGIN
          SELECT COALESCE(MAX(L.LOG_COD), 0) + 1 FROM LOG L WHERE L.LOG_ANO = :AUXANO INTO :SEQ;
          INSERT INTO LOG_SEQ (ANO, SEQ) VALUES (:AUXANO, :SEQ);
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
