-- Money rules of the finance of paid intake classes, kept in the database so that the payment
-- screen, the overdue report and the accountability figures agree to the cent.
--
-- FN_JUROS: late-payment interest on one instalment. Months below 1 or from 100 on carry none.
-- Simple interest (FORMULA 1) is months x rate/100 x value, rounded half-up to cents; any other
-- formula compounds month by month, each month's increment cut to 9 decimals, and the interest
-- is the grown amount less the value, rounded half-up to cents. Only exact NUMERIC arithmetic:
-- the client computes the same figures with the same steps.
--
-- MOVIMENTO_TURMA: the money an intake class received and spent between two days (both whole
-- days included): tuition with its interest, other revenues, other expenses and professor fees
-- paid. Every line is rounded to cents before it is added, so a printed list of the lines adds
-- up to the printed sum; forecasts never count.

SET TERM ^ ;

CREATE OR ALTER FUNCTION FN_JUROS (VALOR NUMERIC(15,2), TAXA NUMERIC(5,2), FORMULA SMALLINT, MESES INTEGER)
RETURNS NUMERIC(15,2)
AS
DECLARE VARIABLE A NUMERIC(18,9);
DECLARE VARIABLE I INTEGER;
BEGIN
  IF (VALOR IS NULL OR MESES IS NULL OR MESES < 1 OR MESES >= 100) THEN
    RETURN 0;
  TAXA = COALESCE(TAXA, 0);
  IF (FORMULA = 1) THEN
    RETURN ROUND(MESES * TAXA * VALOR / 100, 2);
  A = VALOR;
  I = 0;
  WHILE (I < MESES) DO
  BEGIN
    A = A + TRUNC(A * TAXA / 100, 9);
    I = I + 1;
  END
  RETURN ROUND(A - VALOR, 2);
END^

-- Months late as the payment screen counts them: the payment month, one more when the payment
-- day is after the due day, twelve per year when the reference year is earlier, less the
-- reference month (or nothing due when the reference year is later).
CREATE OR ALTER FUNCTION FN_MESES_ATRASO (DTPAG DATE, ANOREF SMALLINT, MESREF SMALLINT, DIAVENC SMALLINT)
RETURNS INTEGER
AS
DECLARE VARIABLE ANOPAG INTEGER;
BEGIN
  ANOPAG = EXTRACT(YEAR FROM DTPAG);
  RETURN EXTRACT(MONTH FROM DTPAG)
       + IIF(EXTRACT(DAY FROM DTPAG) > DIAVENC, 1, 0)
       + IIF(ANOREF < ANOPAG, 12 * (ANOPAG - ANOREF), 0)
       - IIF(ANOREF > ANOPAG, 10000, MESREF);
END^

CREATE OR ALTER PROCEDURE MOVIMENTO_TURMA (PCURSO VARCHAR(8), PANO SMALLINT, PSEM SMALLINT,
                                           PDTINI DATE, PDTFIM DATE)
RETURNS (
  MENSALIDADE NUMERIC(15,2),
  RECEITA     NUMERIC(15,2),
  DESPESA     NUMERIC(15,2),
  LABORE      NUMERIC(15,2))
AS
BEGIN
  SELECT COALESCE(SUM(COALESCE(MEN_VALOR, 0) + COALESCE(MEN_VRJURO, 0)), 0) FROM MENSALIDADE
   WHERE MEN_CURSO = :PCURSO AND MEN_ANOTUR = :PANO AND MEN_SEMTUR = :PSEM
     AND CAST(MEN_DTPAG AS DATE) BETWEEN :PDTINI AND :PDTFIM
    INTO :MENSALIDADE;

  SELECT COALESCE(SUM(IIF(RD_TIPO = 'R', ROUND(COALESCE(RD_QTDE, 0) * COALESCE(RD_VALOR, 0), 2), 0)), 0),
         COALESCE(SUM(IIF(RD_TIPO = 'D', ROUND(COALESCE(RD_QTDE, 0) * COALESCE(RD_VALOR, 0), 2), 0)), 0)
    FROM REC_DES
   WHERE RD_CURSO = :PCURSO AND RD_ANOTURMA = :PANO AND RD_SEMTURMA = :PSEM
     AND CAST(RD_DATA AS DATE) BETWEEN :PDTINI AND :PDTFIM
    INTO :RECEITA, :DESPESA;

  SELECT COALESCE(SUM(ROUND(COALESCE(PROL_CH, 0) * COALESCE(PROL_VRCH, 0), 2)), 0) FROM PROLABORE
   WHERE PROL_CURSO = :PCURSO AND PROL_TURANO = :PANO AND PROL_TURSEM = :PSEM
     AND PROL_PREVDESP = 'D'
     AND CAST(PROL_DATA AS DATE) BETWEEN :PDTINI AND :PDTFIM
    INTO :LABORE;
  SUSPEND;
END^

-- Accountability figures of an intake class for a period (both days included). ANTERIOR is the
-- balance of the last closed period ending before the start plus whatever moved between that
-- period's end and the start (nothing when the period follows on from it; everything before
-- the start when no period was closed yet). Every output is a number, never null.
CREATE OR ALTER PROCEDURE PRESTARCONTA (PCURSO VARCHAR(8), PANO SMALLINT, PSEM SMALLINT,
                                        PDTINI DATE, PDTFIM DATE)
RETURNS (
  ANTERIOR    NUMERIC(15,2),
  MENSALIDADE NUMERIC(15,2),
  RECEITA     NUMERIC(15,2),
  DESPESA     NUMERIC(15,2),
  LABORE      NUMERIC(15,2),
  TOTAL       NUMERIC(15,2))
AS
DECLARE VARIABLE FIM DATE;
DECLARE VARIABLE M NUMERIC(15,2);
DECLARE VARIABLE R NUMERIC(15,2);
DECLARE VARIABLE D NUMERIC(15,2);
DECLARE VARIABLE L NUMERIC(15,2);
BEGIN
  ANTERIOR = NULL;
  FIM = NULL;
  SELECT FIRST 1 PC_SALDO, CAST(PC_DTFIM AS DATE) FROM PRESTCONTA
   WHERE PC_CURSO = :PCURSO AND PC_ANOTURMA = :PANO AND PC_SEMTURMA = :PSEM
     AND CAST(PC_DTFIM AS DATE) < :PDTINI
   ORDER BY PC_DTFIM DESC, PC_SEQ DESC
    INTO :ANTERIOR, :FIM;
  ANTERIOR = COALESCE(ANTERIOR, 0);
  FIM = COALESCE(FIM + 1, DATE '0001-01-01');
  IF (FIM < PDTINI) THEN
  BEGIN
    SELECT MENSALIDADE, RECEITA, DESPESA, LABORE
      FROM MOVIMENTO_TURMA(:PCURSO, :PANO, :PSEM, :FIM, :PDTINI - 1)
      INTO :M, :R, :D, :L;
    ANTERIOR = ANTERIOR + M + R - D - L;
  END

  SELECT MENSALIDADE, RECEITA, DESPESA, LABORE
    FROM MOVIMENTO_TURMA(:PCURSO, :PANO, :PSEM, :PDTINI, :PDTFIM)
    INTO :MENSALIDADE, :RECEITA, :DESPESA, :LABORE;

  TOTAL = ANTERIOR + MENSALIDADE + RECEITA - DESPESA - LABORE;
  SUSPEND;
END^

-- Instalments of an intake class that are due and not paid on a reference day (today when none
-- is given), one row per student and reference month. A month is due once its due day (day of
-- TUR_DTVENC, else of TUR_DTINIPAG) has passed. TOTAL adds the interest a payment made on the
-- reference day would carry (FN_JUROS over the months late as the payment screen counts them).
CREATE OR ALTER PROCEDURE MENSAL_NAO_PAGA (PCURSO VARCHAR(8), PANOTUR SMALLINT, PSEMTUR SMALLINT,
                                           PDATA DATE = NULL)
RETURNS (
  CURSO    VARCHAR(8),
  ANOTUR   SMALLINT,
  SEMTUR   SMALLINT,
  RGA      VARCHAR(16),
  NOME     VARCHAR(120),
  DIAVENC  SMALLINT,
  ANOREF   SMALLINT,
  MESREF   VARCHAR(2),
  VALOR    NUMERIC(15,2),
  TOTAL    NUMERIC(15,2),
  TIPOCOR  VARCHAR(3),
  OCOR     VARCHAR(3))
AS
DECLARE VARIABLE QTDE SMALLINT;
DECLARE VARIABLE JURO NUMERIC(5,2);
DECLARE VARIABLE FORMULA SMALLINT;
DECLARE VARIABLE INICIO DATE;
DECLARE VARIABLE I SMALLINT;
DECLARE VARIABLE MES SMALLINT;
DECLARE VARIABLE HOJE DATE;
DECLARE VARIABLE ATRASO INTEGER;
BEGIN
  HOJE = COALESCE(PDATA, CURRENT_DATE);
  SELECT TUR_QTDEPARCELA, TUR_VRPARCELA, COALESCE(TUR_JURO, 0), TUR_FORMULA,
         CAST(TUR_DTINIPAG AS DATE), EXTRACT(DAY FROM COALESCE(TUR_DTVENC, TUR_DTINIPAG))
    FROM TURMA_CURSO
   WHERE TUR_CURSO = :PCURSO AND TUR_ANO = :PANOTUR AND TUR_SEM = :PSEMTUR
    INTO :QTDE, :VALOR, :JURO, :FORMULA, :INICIO, :DIAVENC;
  IF (QTDE IS NULL OR INICIO IS NULL OR VALOR IS NULL) THEN
    EXIT;
  CURSO = PCURSO;
  ANOTUR = PANOTUR;
  SEMTUR = PSEMTUR;
  FOR SELECT ACD_RGA, ACD_NOME, ACD_TIPOCOR, ACD_OCOR
        FROM ACADEMIC
       WHERE ACD_CURSO = :PCURSO AND ACD_ANOTURMA = :PANOTUR AND ACD_SEMTURMA = :PSEMTUR
       ORDER BY ACD_RGA
        INTO :RGA, :NOME, :TIPOCOR, :OCOR
  DO
  BEGIN
    I = 0;
    WHILE (I < QTDE) DO
    BEGIN
      MES = EXTRACT(MONTH FROM INICIO) + I;
      ANOREF = EXTRACT(YEAR FROM INICIO) + (MES - 1) / 12;
      MES = MOD(MES - 1, 12) + 1;
      MESREF = LPAD(CAST(MES AS VARCHAR(2)), 2, '0');
      -- due once the due day of the reference month has passed
      IF (ANOREF * 100 + MES < EXTRACT(YEAR FROM HOJE) * 100 + EXTRACT(MONTH FROM HOJE)
          OR (ANOREF * 100 + MES = EXTRACT(YEAR FROM HOJE) * 100 + EXTRACT(MONTH FROM HOJE)
              AND EXTRACT(DAY FROM HOJE) > DIAVENC)) THEN
      BEGIN
        IF (NOT EXISTS (SELECT 1 FROM MENSALIDADE
                         WHERE MEN_RGA = :RGA AND MEN_ANOREF = :ANOREF AND MEN_MESREF = :MESREF)) THEN
        BEGIN
          ATRASO = FN_MESES_ATRASO(HOJE, ANOREF, MES, DIAVENC);
          TOTAL = VALOR + FN_JUROS(VALOR, JURO, FORMULA, ATRASO);
          SUSPEND;
        END
      END
      I = I + 1;
    END
  END
END^

SET TERM ; ^
