"""SMTP server for the mail tests: AUTH LOGIN/PLAIN with one account, refuses recipients whose
address contains a given word, and writes every accepted message, decoded, as JSON into a folder.
--tls starttls offers STARTTLS (and takes a login only after it), --tls implicit speaks TLS from the
first byte, --tls none offers no TLS at all; the certificate (cert.pem in the folder, for
127.0.0.1) is made at start with openssl. Every login attempt is noted in auth.log in the folder.
Prints "PORT <n>" once it listens on 127.0.0.1; runs until terminated."""

import argparse
import email
import email.policy
import json
import os
import re
import socket
import ssl
import subprocess
import time
import warnings

from aiosmtpd.controller import Controller
from aiosmtpd.smtp import AuthResult


def secured(server, session):
    """True when the connection is TLS: after STARTTLS, or from the first byte."""
    return bool(session.ssl) or server.transport.get_extra_info("ssl_object") is not None


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class Handler:
    def __init__(self, outdir, refuse):
        self.outdir = outdir
        self.refuse = refuse
        self.count = 0

    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        if self.refuse and self.refuse in address:
            return "550 5.1.1 Destinatario recusado"
        envelope.rcpt_tos.append(address)
        return "250 OK"

    async def handle_DATA(self, server, session, envelope):
        raw = envelope.original_content or envelope.content
        msg = email.message_from_bytes(raw, policy=email.policy.default)
        body = msg.get_body(preferencelist=("plain",))
        self.count += 1
        # A line feed not preceded by a carriage return, anywhere in what came over the wire.
        bare_lf = re.search(rb"(?<!\r)\n", raw) is not None
        record = {
            "mail_from": envelope.mail_from,
            "rcpt_tos": envelope.rcpt_tos,
            "login": session.auth_data.login.decode() if session.auth_data else "",
            "mechanism": getattr(session, "auth_mechanism", ""),
            "subject": str(msg["subject"]),
            "raw_subject": str(email.message_from_bytes(raw)["subject"]),
            "from": str(msg["from"]),
            "to": str(msg["to"]),
            "x_priority": str(msg.get("x-priority", "")),
            "message_id": str(msg.get("message-id", "")),
            "date": str(msg.get("date", "")),
            "transfer_encoding": str(msg.get("content-transfer-encoding", "")),
            "bare_lf": bare_lf,
            "tls": secured(server, session),
            "content_type": body.get_content_type(),
            "charset": body.get_content_charset() or "",
            "body": body.get_content(),
            "raw": raw.decode("ascii", errors="replace"),
        }
        path = os.path.join(self.outdir, "%03d.json" % self.count)
        with open(path + ".tmp", "w", encoding="utf-8") as f:
            json.dump(record, f, ensure_ascii=False)
        os.replace(path + ".tmp", path)
        return "250 Message accepted"


def main():
    warnings.simplefilter("ignore")  # aiosmtpd warns about AUTH without TLS: intended here
    ap = argparse.ArgumentParser()
    ap.add_argument("--outdir", required=True)
    ap.add_argument("--user", required=True)
    ap.add_argument("--password", required=True)
    ap.add_argument("--refuse", default="")
    ap.add_argument("--tls", choices=("starttls", "implicit", "none"), default="starttls")
    args = ap.parse_args()

    context = None
    if args.tls != "none":
        cert = os.path.join(args.outdir, "cert.pem")
        key = os.path.join(args.outdir, "key.pem")
        subprocess.run(["openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
                        "-nodes", "-keyout", key, "-out", cert, "-days", "2", "-subj", "/CN=127.0.0.1",
                        "-addext", "subjectAltName=IP:127.0.0.1"],
                       check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
        context.load_cert_chain(cert, key)

    def authenticator(server, session, envelope, mechanism, auth_data):
        with open(os.path.join(args.outdir, "auth.log"), "a", encoding="utf-8") as log:
            log.write("%s tls=%s\n" % (mechanism, secured(server, session)))
        ok = auth_data.login.decode() == args.user and auth_data.password.decode() == args.password
        if ok:
            return AuthResult(success=True, auth_data=auth_data)
        return AuthResult(success=False, handled=False)  # the server answers 535

    port = free_port()
    options = dict(authenticator=authenticator, auth_required=True)
    if args.tls == "starttls":
        # A login is taken only after STARTTLS, as on a well-kept office server.
        options.update(tls_context=context, auth_require_tls=True)
    elif args.tls == "implicit":
        options.update(ssl_context=context, auth_require_tls=False)  # the whole connection is TLS
    else:
        # A server offering no TLS but taking logins: what the client must not log in to.
        options.update(auth_require_tls=False)
    controller = Controller(Handler(args.outdir, args.refuse), hostname="127.0.0.1", port=port, **options)
    controller.start()
    print("PORT %d" % port, flush=True)
    try:
        while True:
            time.sleep(3600)
    finally:
        controller.stop()


if __name__ == "__main__":
    main()
