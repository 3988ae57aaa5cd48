-- The codes of professors and courses are made valid before the keys of the next step hold them.

-- The knowledge area "not informed" is a row of AREA, as the other "not informed" codes are rows of
-- their tables. A course saved with that area referred to eight zeros, a code no row holds; it now
-- refers to the row. The row is no node of the tree (its levels are empty), so the great-area and
-- area lists leave it out; the course screen offers it by its code.
INSERT INTO AREA (AREA_COD, AREA_DESC, AREA_GAREA)
  SELECT '000000000', 'NÃO INFORMADA', '00' FROM RDB$DATABASE
  WHERE NOT EXISTS (SELECT 1 FROM AREA WHERE AREA_COD = '000000000');
UPDATE CURSO SET CUR_AREA = '000000000' WHERE CUR_AREA = '00000000' OR TRIM(CUR_AREA) = '';

-- A professor's codes left blank refer to nothing.
UPDATE DOCENTE SET DOC_LOTFUNC = NULL WHERE TRIM(DOC_LOTFUNC) = '';
UPDATE DOCENTE SET DOC_LOTORIG = NULL WHERE TRIM(DOC_LOTORIG) = '';
UPDATE DOCENTE SET DOC_VINCULO = NULL WHERE TRIM(DOC_VINCULO) = '';
UPDATE DOCENTE SET DOC_DEPTO = NULL WHERE TRIM(DOC_DEPTO) = '';

-- Posts and bonds are copies of the HR tables. A code a professor holds that the copy lacks becomes
-- a row "Não Informado", which the next HR import names; the professor's code is kept.
INSERT INTO LOTACAO (LOT_COD, LOT_DESC)
  SELECT T.COD, 'Não Informado' FROM (SELECT DOC_LOTFUNC FROM DOCENTE UNION SELECT DOC_LOTORIG FROM DOCENTE) T (COD)
  WHERE T.COD IS NOT NULL AND NOT EXISTS (SELECT 1 FROM LOTACAO L WHERE L.LOT_COD = T.COD);
INSERT INTO VINCULO (VINC_COD, VINC_DESC, VINC_TUTOR)
  SELECT DISTINCT D.DOC_VINCULO, 'Não Informado', 'N' FROM DOCENTE D
  WHERE D.DOC_VINCULO IS NOT NULL AND NOT EXISTS (SELECT 1 FROM VINCULO V WHERE V.VINC_COD = D.DOC_VINCULO);

-- The department of a professor is the first four characters of the post, as the HR import derives
-- it; a post outside the departments of this office names none. Nothing is lost: the post is kept.
UPDATE DOCENTE D SET D.DOC_DEPTO = NULL
  WHERE D.DOC_DEPTO IS NOT NULL AND NOT EXISTS (SELECT 1 FROM DEPTO P WHERE P.DEP_COD = D.DOC_DEPTO);
