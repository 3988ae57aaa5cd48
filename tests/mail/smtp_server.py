"""SMTP server for the mail tests: AUTH LOGIN/PLAIN with one account, refuses recipients whose
address contains a given word, and writes every accepted message, decoded, as JSON into a folder.
Prints "PORT <n>" once it listens on 127.0.0.1; runs until terminated."""

import argparse
import email
import email.policy
import json
import os
import socket
import time
import warnings

from aiosmtpd.controller import Controller
from aiosmtpd.smtp import AuthResult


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
    args = ap.parse_args()

    def authenticator(server, session, envelope, mechanism, auth_data):
        ok = auth_data.login.decode() == args.user and auth_data.password.decode() == args.password
        if ok:
            return AuthResult(success=True, auth_data=auth_data)
        return AuthResult(success=False, handled=False)  # the server answers 535

    port = free_port()
    controller = Controller(Handler(args.outdir, args.refuse), hostname="127.0.0.1", port=port,
                            authenticator=authenticator, auth_required=True, auth_require_tls=False)
    controller.start()
    print("PORT %d" % port, flush=True)
    try:
        while True:
            time.sleep(3600)
    finally:
        controller.stop()


if __name__ == "__main__":
    main()
