#!/usr/bin/env python3
"""Opens the fish page in headless Chromium and prints the page's result (one JSON line).

Talks to the browser over its DevTools pipe (file descriptors 3 and 4, messages ended by a
NUL byte), so nothing but the standard library is needed. Usage:
    measure_page.py <chromium> <page url> <timeout seconds> [extra chromium switches...]
With FISH_PAGE_PNG=<file> the page's last frame is also saved as a PNG.
"""
import base64
import json
import os
import subprocess
import sys
import tempfile
import time


def main():
    if len(sys.argv) < 4:
        print(__doc__, file=sys.stderr)
        return 2
    chromium, url, timeout = sys.argv[1], sys.argv[2], float(sys.argv[3])
    extra = sys.argv[4:]
    to_browser_r, to_browser_w = os.pipe()
    from_browser_r, from_browser_w = os.pipe()

    def wire():
        os.dup2(to_browser_r, 3)
        os.dup2(from_browser_w, 4)

    profile = tempfile.mkdtemp(prefix="fish_page_profile_")
    args = [chromium, "--headless", "--remote-debugging-pipe", "--no-first-run",
            "--user-data-dir=" + profile, "--window-size=1024,768",
            "--disable-gpu-vsync", "--disable-frame-rate-limit",
            "--allow-file-access-from-files"] + extra + ["about:blank"]
    browser = subprocess.Popen(args, pass_fds=(3, 4), preexec_fn=wire,
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(to_browser_r)
    os.close(from_browser_w)
    pending = b""
    next_id = [0]

    def send(method, params=None, session=None):
        next_id[0] += 1
        message = {"id": next_id[0], "method": method, "params": params or {}}
        if session:
            message["sessionId"] = session
        os.write(to_browser_w, json.dumps(message).encode() + b"\0")
        return next_id[0]

    def reply(wanted):
        nonlocal pending
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            while b"\0" in pending:
                raw, pending = pending.split(b"\0", 1)
                message = json.loads(raw)
                if message.get("id") == wanted:
                    if "error" in message:
                        raise RuntimeError(message["error"])
                    return message["result"]
            chunk = os.read(from_browser_r, 65536)
            if not chunk:
                raise RuntimeError("the browser ended")
            pending += chunk
        raise RuntimeError("no answer in time")

    try:
        target = reply(send("Target.createTarget", {"url": url}))["targetId"]
        session = reply(send("Target.attachToTarget", {"targetId": target, "flatten": True}))[
            "sessionId"]
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            result = reply(send("Runtime.evaluate",
                                {"expression": "window.fishResult",
                                 "awaitPromise": True, "returnByValue": True}, session))
            value = result.get("result", {}).get("value")
            if value is not None:
                picture = os.environ.get("FISH_PAGE_PNG")
                if picture:
                    shot = reply(send("Page.captureScreenshot", {"format": "png"}, session))
                    with open(picture, "wb") as f:
                        f.write(base64.b64decode(shot["data"]))
                print(json.dumps(value))
                return 0 if "fps" in value else 1
            time.sleep(0.2)
        print(json.dumps({"error": "the page gave no result in time"}))
        return 1
    except RuntimeError as e:
        print(json.dumps({"error": str(e)}))
        return 1
    finally:
        browser.terminate()
        try:
            browser.wait(10)
        except subprocess.TimeoutExpired:
            browser.kill()
        subprocess.run(["rm", "-rf", profile], check=False)


if __name__ == "__main__":
    sys.exit(main())
