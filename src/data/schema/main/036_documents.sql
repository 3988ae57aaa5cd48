-- The register of issued documents: every transcript, diploma, certificate and declaration
-- printed or saved for real gets a verification code, printed at the foot of its pages. The code
-- says what the document certifies (kind, student, course, who issued it and when) and, for a
-- document saved as PDF, the SHA-256 of the file as issued. A code is never removed: a cancelled
-- one keeps its row with the reason, the account and the date of the cancellation.
CREATE TABLE DOC_EMITIDO (
  DOCE_CODIGO    VARCHAR(19) NOT NULL,
  DOCE_TIPO      VARCHAR(60) NOT NULL,
  DOCE_RGA       VARCHAR(16),
  DOCE_CURSO     VARCHAR(8),
  DOCE_USUARIO   VARCHAR(31) NOT NULL,
  DOCE_DATA      TIMESTAMP NOT NULL,
  DOCE_SHA256    VARCHAR(64),
  DOCE_CANCELADO VARCHAR(1) DEFAULT 'N' NOT NULL,
  DOCE_MOTIVO    VARCHAR(200),
  DOCE_DTCANC    TIMESTAMP,
  DOCE_USUCANC   VARCHAR(31),
  CONSTRAINT PK_DOC_EMITIDO PRIMARY KEY (DOCE_CODIGO),
  CONSTRAINT CK_DOC_EMITIDO_CANCELADO CHECK (DOCE_CANCELADO IN ('S', 'N'))
);
CREATE INDEX IX_DOC_EMITIDO_RGA ON DOC_EMITIDO (DOCE_RGA);
