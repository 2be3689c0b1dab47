"""Prints a Maildir as an ordinary mail reader sees it, oldest message first."""
import email
import email.policy
import mailbox
import sys


def show(label, content):
    sys.stdout.buffer.write(label.encode() + b": " + content + b"\n")


folder = mailbox.Maildir(sys.argv[1], create=False)
for key in sorted(folder.keys()):
    message = email.message_from_bytes(folder.get_bytes(key), policy=email.policy.default)
    assert not any(part.defects for part in message.walk())
    assert message["Date"].datetime
    for field in ("From", "To", "Cc", "Bcc"):
        if field in message:
            show(field, "|".join(each.username for each in message[field].addresses).encode())
    show("Subject", message["Subject"].encode())
    if "S" in folder[key].get_flags():
        show("Seen", b"yes")
    show("Text", message.get_body().get_payload(decode=True))
    for part in message.iter_attachments():
        show("File " + part.get_filename(), part.get_content())
