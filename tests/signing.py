"""Signing an installer as an author would, with osslsigncode and a throw-away certificate,
for the tests that check that a signed installer verifies."""
import os
import subprocess


def throw_away_certificate(folder):
    """A key and a self-signed certificate in `folder`: their paths."""
    key, cert = os.path.join(folder, "key.pem"), os.path.join(folder, "cert.pem")
    subprocess.run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2",
                    "-subj", "/CN=Tarnwick test signer", "-keyout", key, "-out", cert],
                   check=True, capture_output=True)
    return key, cert


def sign(unsigned, signed, key, cert, title):
    """Signs `unsigned` into `signed`; the run of osslsigncode sign."""
    return subprocess.run(["osslsigncode", "sign", "-certs", cert, "-key", key, "-n", title,
                           "-in", unsigned, "-out", signed], capture_output=True, text=True)


def verify(signed, cert):
    """The run of osslsigncode verify against the certificate."""
    return subprocess.run(["osslsigncode", "verify", "-CAfile", cert, "-in", signed],
                          capture_output=True, text=True)
