-- FN_JUROS within bounds: the same figures as before, computed in whole numbers that cannot
-- overflow, and the same refusals as the client's interest rule, word for word:
-- a value outside 0,00 to 9.999.999.999.999,99 or a rate outside 0,00 to 999,99 is refused
-- whatever the months, and so is a value whose interest would take it above 9.999.999.999.999,99.
-- The grown amount is held as H cents and L ten-millionths of a cent (9 decimals in all).

CREATE EXCEPTION ZEPO_JUROS_LIMITE 'Juros fora dos limites!';

SET TERM ^ ;

CREATE OR ALTER FUNCTION FN_JUROS (VALOR NUMERIC(15,2), TAXA NUMERIC(5,2), FORMULA SMALLINT, MESES INTEGER)
RETURNS NUMERIC(15,2)
AS
DECLARE VARIABLE V BIGINT;
DECLARE VARIABLE T BIGINT;
DECLARE VARIABLE H BIGINT;
DECLARE VARIABLE L BIGINT;
DECLARE VARIABLE S BIGINT;
DECLARE VARIABLE J BIGINT;
DECLARE VARIABLE I INTEGER;
BEGIN
  IF (VALOR IS NULL OR MESES IS NULL) THEN
    RETURN 0;
  TAXA = COALESCE(TAXA, 0);
  IF (VALOR < 0 OR TAXA < 0 OR VALOR > 9999999999999.99 OR TAXA > 999.99) THEN
    EXCEPTION ZEPO_JUROS_LIMITE 'Valor da parcela ou taxa de juros fora dos limites (parcela de 0,00 a 9.999.999.999.999,99; taxa de 0,00 a 999,99)!';
  IF (MESES < 1 OR MESES >= 100) THEN
    RETURN 0;
  V = CAST(VALOR * 100 AS BIGINT);
  T = CAST(TAXA * 100 AS BIGINT);
  IF (FORMULA = 1) THEN
    -- MESES x T x V / 100 cut to a whole number, then rounded half-up by 100; V split in two
    -- parts so that no product leaves BIGINT.
    J = MESES * T * (V / 10000) + (MESES * T * MOD(V, 10000) / 100 + 50) / 100;
  ELSE
  BEGIN
    -- Each month adds (H x 10^7 + L) x T / 10^4 ten-millionths of a cent, cut to a whole number.
    H = V;
    L = 0;
    I = 0;
    WHILE (I < MESES) DO
    BEGIN
      S = MOD(H, 10000) * T * 1000 + L + L * T / 10000;
      H = H + (H / 10000) * T + S / 10000000;
      L = MOD(S, 10000000);
      IF (H > 999999999999999) THEN
        EXCEPTION ZEPO_JUROS_LIMITE 'Valor com juros acima de 9.999.999.999.999,99!';
      I = I + 1;
    END
    J = H - V + IIF(L >= 5000000, 1, 0);
  END
  IF (V + J > 999999999999999) THEN
    EXCEPTION ZEPO_JUROS_LIMITE 'Valor com juros acima de 9.999.999.999.999,99!';
  RETURN CAST(J AS NUMERIC(18,2)) / 100;
END^

SET TERM ; ^
