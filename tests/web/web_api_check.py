"""A short game through pentad-web's API, as a program run from a package plays it: the page, a
new game, a move answered by Pentad, and a request refused with its reason and the game unchanged.
The package checks import it.
"""
import json
import re
import subprocess
import time
import urllib.error
import urllib.request


def request(url, method="GET", body=None, headers=None):
    """(status, body) of one request."""
    data = None if body is None else body.encode()
    heads = {"Content-Type": "application/json"} if body is not None else {}
    heads.update(headers or {})
    req = urllib.request.Request(url, data=data, method=method, headers=heads)
    try:
        with urllib.request.urlopen(req, timeout=15) as answer:
            return answer.status, answer.read().decode()
    except urllib.error.HTTPError as refusal:
        return refusal.code, refusal.read().decode()


def play(base):
    """None when the game went as it should, else what went wrong."""
    status, page = request(base)
    if status != 200 or "<svg id=\"board\"" not in page:
        return f"the page: status {status}"
    status, text = request(base + "api/games", "POST",
                           '{"size":15,"human":"black","moveMs":50}')
    if status != 201:
        return f"a new game: status {status}, {text[:200]}"
    game = base + "api/games/" + json.loads(text)["id"]
    status, text = request(game + "/move", "POST", '{"x":7,"y":7}')
    if status != 200:
        return f"a move: status {status}, {text[:200]}"
    deadline = time.monotonic() + 20
    state = json.loads(text)
    while len(state["moves"]) < 2 and time.monotonic() < deadline:
        time.sleep(0.05)
        state = json.loads(request(game)[1])
    if len(state["moves"]) != 2:
        return f"Pentad did not answer the move: {state}"
    refusals = [(game + "/move", '{"x":7,"y":7}', {}, 409, "taken"),
                (game + "/move", '{"x":3,', {}, 400, "malformed JSON"),
                (game + "/move", '{"x":3,"y":4}', {"Host": "pentad.example"}, 403, "Host")]
    for url, body, headers, wanted, reason in refusals:
        status, text = request(url, "POST", body, headers)
        if status != wanted or reason not in json.loads(text).get("error", ""):
            return f"{body} with {headers}: status {status}, {text[:200]}"
    if json.loads(request(game)[1])["moves"] != state["moves"]:
        return "a refused request changed the game"
    return None


def start(command, env=None):
    """The server started with --port 0 and the address it printed."""
    server = subprocess.Popen(command + ["--port", "0"], env=env, stdout=subprocess.PIPE,
                              stderr=subprocess.DEVNULL)
    line = server.stdout.readline().decode()
    url = re.search(r"http://\S+/", line)
    if not url:
        server.kill()
        server.wait()
        return None, line
    return server, url[0]
