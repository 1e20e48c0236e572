#!/usr/bin/env python3
"""Writes the seed corpus of every fuzz target into fuzz/corpus/<target>/.

The seeds are the wire examples of the tests and one input for each fault the
decoders once had. Run it again after changing a seed; libFuzzer's own finds
stay in the build folder."""
import base64
import gzip
import hashlib
import io
import json
import pathlib
import shutil

ROOT = pathlib.Path(__file__).resolve().parent / "corpus"
# Written once from the tests' mid-battle sample state and one of its definitions.
SEEDS = pathlib.Path(__file__).resolve().parent / "seeds"
DEPTH_LIMIT = 128


def gz(data: bytes) -> bytes:
    out = io.BytesIO()
    with gzip.GzipFile(fileobj=out, mode="wb", compresslevel=6, mtime=0) as f:
        f.write(data)
    return out.getvalue()


def nested(levels: int) -> bytes:
    return b"[" * levels + b"]" * levels


def chain(levels: int) -> str:
    return '{"a":' * (levels - 1) + "{}" + "}" * (levels - 1)


PING = b'{"type":"ping","payload":{},"requestId":"r"}'
ENVELOPES = [
    PING,
    b'{"type":"pong"}',
    b'{"type":"x","payload":null,"actionId":"client-action-1","requestId":"","mutationId":"m"}',
    b'{"type":"matchDelta","payload":{"sequence":4,"patch":[{"path":["turn"],"op":"set","value":4}]}}',
]
STATE = '{"turn":3,"players":{"p1":{"hand":["a","b","c"],"life":null},"p2":{}},"log":[]}'

MANIFEST = {
    "version": "0.14.0-alpha.24+427", "displayVersion": "alpha.25", "platform": "Windows", "fileName": "zelk.zip",
    "downloadPath": "/download/windows", "serverUrl": "wss://localhost:47101/ws", "sizeBytes": 9007199254740993,
    "sha256": "ab", "publishedAtUtc": "2026-12-01T10:20:30.456+01:00", "versionCode": 427,
    "files": [{"path": "data\\x.bin", "sizeBytes": 3, "sha256": "CD", "downloadPath": "https://cdn.example/x"}],
    "signatureAlgorithm": "Ed25519", "signatureKeyId": "zelk-local-update-signing",
    "expiresAtUtc": "2027-01-01T00:00:00.000Z", "signature": "AAAA",
}


def compact(value) -> str:
    return json.dumps(value, separators=(",", ":"), ensure_ascii=False)


def catalog_card(card_id: str) -> dict:
    return {"category": "Character", "id": card_id, "name": "Tide Runner " + card_id, "number": card_id[-3:],
            "rarity": "C", "type": "Gull Crew", "color": "Blue", "effect": "On play: draw 1 card.",
            "set": "Test Tides", "block": "1", "power": "4000", "attribute": "Wind", "counter": "1000", "cost": "3"}


def catalog_document(cards: list) -> bytes:
    digest = hashlib.sha256(compact(cards).encode()).hexdigest()
    return compact({"schemaVersion": 2,
                    "release": {"id": "test-release-1", "sequence": 1, "contentSha256": digest,
                                "sourceSha256": "a" * 64},
                    "language": {"code": "en"}, "cards": cards, "cardCount": len(cards)}).encode()


CATALOG = catalog_document([catalog_card("TW01-001"), catalog_card("TW01-002")])

WHEN = "2026-03-01T10:00:00.250Z"
RATING = {"format": "extra", "leaderId": "L", "bounty": 3, "games": 2, "wins": 1, "losses": 1}
CLOCK = {"remainingMillisecondsByPlayerId": {"p1": 60000, "p2": 1.5}, "activePlayerId": "p1", "deadlineUtc": WHEN,
         "setupPhase": "mulligan"}
SEAT = {"playerId": "h", "displayName": "Ann", "deckName": "Tide", "deckCount": 50, "donDeckCount": 10,
        "connected": True, "host": True, "playmatId": "mat", "rankedRating": RATING}
CHAT = {"messageId": "c1", "roomId": "r", "senderPlayerId": "h", "senderDisplayName": "Ann", "body": "hi",
        "createdAtUtc": WHEN, "matchNumber": 2, "clientMessageId": "room-chat-client-1"}
ROOM = {"roomId": "r", "hostPlayerId": "h", "guestPlayerId": "g", "seed": 42, "rematchRequestedPlayerIds": ["g"],
        "spectatorCountsByPlayerId": {"h": 2, "g": "3"}, "closed": True, "closedAtUtc": WHEN,
        "rankedSeries": {"seriesId": "s", "format": "standard", "winsByPlayerId": {"h": 1},
                         "lockedDeckIdsByPlayerId": {"h": "d"}},
        "rankedClock": CLOCK, "privateSettings": {"format": "unlimited", "timerEnabled": True},
        "chatMessages": [CHAT], "matchMode": "training", "trainingRewindAvailability": {"maxActions": 5},
        "trainingRewindRequest": {"requestId": "q", "unit": "turns", "count": 2}, "players": [SEAT]}
RESULT = {"matchId": "m", "seriesId": "s", "gameNumber": 2, "format": "extra", "winnerPlayerId": "p1",
          "loserPlayerId": "p2", "reason": "clockTimeout",
          "ratingChanges": [{"playerId": "p1", "leaderId": "L", "before": 12, "bountyAfter": 1350000,
                             "gamesBefore": 4, "gamesAfter": 5}], "seriesWinsByPlayerId": {"p1": 1}}
BOARD = {"format": "standard", "global": True, "entries": [{"position": 1, "accountId": "a", "username": "u",
                                                            "rating": 3, "isSelf": True}]}
PROFILE = {"ratings": [RATING], "progression": [{"format": "extra", "leaderId": "L", "game": 3, "rating": 2,
                                                 "occurredAtUtc": WHEN}]}
VIEW = {"matchId": "m", "viewerPlayerId": "p1", "status": "inProgress", "phase": "main", "turnNumber": 1}
SNAPSHOT = {"roomId": "r", "view": VIEW, "legalActions": [], "serverActionSequence": 7.0, "replayStatus": "ready",
            "rankedClock": CLOCK, "rankedResult": RESULT}
CARD = {"instanceId": "p1:hand:1", "publicId": "TW01-010", "ownerPlayerId": "p1"}
DECK = {"name": "Tide", "leaderId": "L", "cards": {"TW01-010": 4, "TW01-011": 2.0}, "cardOrder": ["TW01-010"],
        "ignoreDefaultCopyLimit": True}
SUMMARY = {"replayId": "rp", "matchId": "m", "selfPlayerId": "p1", "opponentPlayerId": "p2", "selfLeaderId": "L",
           "opponentLeaderId": "M", "finishedAtUtc": WHEN, "selfDeck": DECK, "opponentDeck": [],
           "rankedFormat": "extra", "selfRankedDelta": -3}
FRAME = {"serverActionSequence": 1, "snapshot": SNAPSHOT, "handsByPlayerId": {"p2": None, "p1": [CARD]},
         "action": {"type": "endTurn", "playerId": "p1"}, "events": []}
HANDS = {"serverActionSequence": 1, "handsByPlayerId": {"p1": [CARD]}}
BRANCH_STATE = {"matchId": "m", "status": "inProgress", "setupStep": "completed", "phase": "main", "turnNumber": 3,
                "firstPlayerId": "p1", "players": []}
FRIEND = {"accountId": "a", "username": "Ann", "online": True, "lastSeenAtUtc": "  ", "unreadCount": -1,
          "battleRoomId": "r1", "bestRankedRating": RATING}
REQUEST = {"requestId": "q1", "fromAccountId": "a", "toAccountId": "b", "createdAtUtc": WHEN, "updatedAtUtc": WHEN}
MESSAGE = {"messageId": "m1", "fromAccountId": "a", "toAccountId": "b", "createdAtUtc": WHEN, "replayShare": SUMMARY,
           "gameResult": {"finishedAtUtc": WHEN}, "replyPreview": {"messageId": "m0"},
           "reactions": [{"emoji": "+1", "accountIds": ["a"], "usernames": ["Ann"]}]}
INVITE = {"inviteId": "i1", "fromAccountId": "a", "toAccountId": "b", "createdAtUtc": WHEN, "updatedAtUtc": WHEN,
          "expiresAtUtc": WHEN, "matchMode": "Training"}
BATTLE = {"inviteId": "i1", "friendAccountId": "a", "createdAtUtc": WHEN, "expiresAtUtc": WHEN, "matchMode": "training"}
SOCIAL = {"friends": [FRIEND], "incomingRequests": [REQUEST], "outgoingRequests": [], "messages": [MESSAGE],
          "gameInvites": [INVITE], "pendingBattle": BATTLE}
COMPACT_SOCIAL = {"pendingBattle": BATTLE, "friendsOrder": ["a", "x"], "friendsById": {"a": FRIEND},
                  "messagesById": {"m1": MESSAGE}, "gameInvitesOrder": ["i1"], "gameInvitesById": {"i1": INVITE}}


def selected(selector: int, value) -> bytes:
    return bytes([selector]) + compact(value).encode()


MID_BATTLE_STATE = json.loads((SEEDS / "mid_battle_state.json").read_text())
COMPACT_STATE = {key: value for key, value in MID_BATTLE_STATE.items() if key != "players"}
COMPACT_STATE["playersById"] = {player["playerId"]: player for player in MID_BATTLE_STATE["players"]}
GUARD = json.loads((SEEDS / "guard_definition.json").read_text())

COMPACT_REPLAY = {"formatVersion": 3, "summary": {**SUMMARY, "matchId": MID_BATTLE_STATE["matchId"]},
                  "initialState": COMPACT_STATE, "maxNoDecisionStabilizationSteps": 100,
                  "actions": [{"serverActionSequence": 1, "engineAction": {"type": "advanceCombat", "playerId": "p1"},
                               "viewerAction": {"type": "advanceCombat", "playerId": "p1"}, "events": []}]}


PASSWORD = "correct horse battery"
FORM = b"Content-Type: application/x-www-form-urlencoded\r\n"


def http(method: str, target: str, body: bytes = b"", headers: bytes = b"") -> bytes:
    head = f"{method} {target} HTTP/1.1\r\nHost: localhost\r\n".encode() + headers
    if body:
        head += f"Content-Length: {len(body)}\r\n".encode()
    return head + b"\r\n" + body


def wire_payload(data: bytes) -> bytes:
    return bytes([1]) + base64.b64encode(gz(data))


seeds = {
    "wire_json_fuzzer": {
        "ping": PING,
        "digest_sample": b'{"b":1,"a":[true,null,"x"]}',
        "escapes": '{"m":"\\u00e9/\\"x\\ud83d\\ude00","\u00e9":[-0.0,5.0,1E-7]}'.encode(),
        "numbers": b"[0.1,-2.5e-300,1.7976931348623157e308,5e-324,18446744073709551615,-9223372036854775808]",
        "at_depth_limit": nested(DEPTH_LIMIT),
        # Faults once found: infinity written back as a bare word, imprecise
        # rounding, nesting past the limit.
        "regression_infinite_number": b'{"type":"x","payload":{"a":1e400}}',
        "regression_long_integer": b"[" + b"9" * 400 + b"]",
        "regression_imprecise_rounding": b"[123456789012345678901,1.2345678901234567E20,123450000000755660000.0]",
        "regression_past_depth_limit": nested(DEPTH_LIMIT + 1),
    },
    "envelope_fuzzer": {
        **{f"envelope_{i}": b"\x00" + e for i, e in enumerate(ENVELOPES)},
        "account_view": b'\x01{"accountId":"a","username":" Ana ","email":"b@y","profile":"Admin","requiresUsername":true}',
        "auth_result": b'\x02{"account":{"accountId":"a1"},"sessionToken":"t"}',
        "update_announcement": b'\x05{"version":"0.15.0","required":true}',
        "maintenance_state": (
            b'\x07{"maintenanceId":"m1","status":"scheduled","phase":"announced","serverNowUtc":"2025-06-01T11:00:00.000Z",'
            b'"startsAtUtc":"2025-06-01T12:00:00.000Z","battleLockAtUtc":"2025-06-01T11:23:00.000Z",'
            b'"expectedEndAtUtc":"2025-06-01T13:00:00.000Z","targetRelease":"0.15.0","title":"Maintenance scheduled",'
            b'"notificationLeadMinutes":60,"notificationAtUtc":"2025-06-01T11:00:00.000Z","revision":4,'
            b'"newBattlesBlocked":false}'),
        "maintenance_wide_year": b'\x07{"maintenanceId":"m1","status":"active","startsAtUtc":"+092345-01-01T00:00:00Z"}',
        "regression_infinite_number": b'\x00{"type":"x","payload":{"a":1e400}}',
    },
    "frame_codec_fuzzer": {
        "text_ping": b"\x00" + PING,
        "text_delta": b"\x00" + ENVELOPES[3],
        "binary_ping": b"\x01\x02" + gz(PING),
        "binary_large": b"\x01\x02" + gz(b'{"type":"pong","payload":{"pad":"' + b"x" * 1100 + b'"}}'),
        "regression_bytes_after_gzip": b"\x01\x02" + gz(PING) + b"GARBAGE",
        "regression_two_gzip_members": b"\x01\x02" + gz(PING) + gz(b'{"type":"pong"}'),
        "regression_deep_message": b"\x00" + b'{"type":"x","payload":{"a":' + nested(DEPTH_LIMIT - 1) + b"}}",
    },
    "gzip_fuzzer": {
        "text": PING,
        "stream": gz(PING),
        "empty_stream": gz(b""),
        "regression_bytes_after_gzip": gz(PING) + b"GARBAGE",
        "regression_two_gzip_members": gz(PING) + gz(PING),
    },
    "date_time_fuzzer": {
        name: text.encode()
        for name, text in {
            "utc": "2024-03-01T10:00:00Z",
            "fraction": "2024-03-01T10:00:00,123456789z",
            "packed": "20240301T1000Z",
            "offset": "2024-03-01T12:30:00+02:30",
            "spaced_offset": "2024-03-01T11:00:00 +01",
            "local": "2024-03-01T12:00:00",
            "date_only": "2024-03-01",
            "expanded_year": "-000001-06-30T12:00:00.000Z",
            "latest": "+032767-12-31T23:59:59.999999Z",
            "regression_wide_local_year": "+513086-02-06",
            "regression_wrapping_year": "+092345-01-01T00:00:00Z",
            "regression_wrapping_year_negative": "+100000-01-01T00:00:00Z",
            "regression_garbage_year": "+999999-01-01T00:00:00",
            "regression_offset_past_range": "+032767-12-31T23:00:00-14:00",
            "manifest_date_past_four_digits": "9999-12-31T23:59:59.000-14:00",
        }.items()
    },
    "state_patch_fuzzer": {
        "set": (STATE + '\n[{"path":["turn"],"op":"set","value":4}]').encode(),
        "remove_then_set": (STATE + '\n[{"path":["turn"],"op":"remove"},{"path":["turn"],"op":"set","value":1}]').encode(),
        "append": (STATE + '\n[{"path":["log"],"op":"append","values":[{"x":1},2]}]').encode(),
        "splice": (STATE + '\n[{"path":["players","p1","hand"],"op":"splice","index":1,"deleteCount":1,"values":["x","y"]}]').encode(),
        "failing": (STATE + '\n[{"path":["turn"],"op":"set","value":9},{"path":["missing"],"op":"remove"}]').encode(),
        "regression_many_removes": (
            json.dumps({"cards": {f"c{i}": i for i in range(120)}}, separators=(",", ":"))
            + "\n"
            + json.dumps([{"path": ["cards", f"c{i}"], "op": "remove"} for i in range(120)], separators=(",", ":"))
        ).encode(),
        "regression_deep_state": (
            chain(DEPTH_LIMIT - 1) + "\n"
            + json.dumps([{"path": ["a"] * (DEPTH_LIMIT - 2) + ["b"], "op": "set", "value": {"x": {}}}],
                         separators=(",", ":"))
        ).encode(),
        "regression_imprecise_number": (
            '{"n":1}\n[{"path":["n"],"op":"set","value":123456789012345678901}]').encode(),
    },
    "state_digest_fuzzer": {
        "empty": b"{}",
        "sample": b'{"b":1,"a":[true,null,"x"]}',
        "sorted_keys": '{"players":{"p2":{"hand":[{"id":"c2","power":-3000}]},"p1":{"leader":{"z":true,"a":null,"m":"\\u00e9/\\"x"}}}}'.encode(),
        "utf16_keys": '{"\uffff":1,"\U0001F600":2,"\ue000":3,"a":4}'.encode(),
        "key_pair_supplementary": "\ue000\n\U0001F600".encode(),
        "regression_imprecise_rounding": b'{"n":123456789012345678901,"m":123450000000755660000.0}',
        "regression_infinite_number": b'{"a":1e400}',
    },
    "update_manifest_fuzzer": {
        "manifest": compact(MANIFEST).encode(),
        "unsigned": b'{"version":"0.15.0","files":[]}',
        "regression_publication_date_past_four_digits":
            compact({**MANIFEST, "publishedAtUtc": "9999-12-31T23:59:59.000-14:00"}).encode(),
        "regression_infinite_number": compact({**MANIFEST, "sizeBytes": 0}).replace('"sizeBytes":0', '"sizeBytes":1e400').encode(),
        "regression_imprecise_number": compact({**MANIFEST, "sizeBytes": 0}).replace(
            '"sizeBytes":0', '"sizeBytes":123456789012345678901').encode(),
    },
    "card_catalog_fuzzer": {
        "document": b"application/json\n" + CATALOG,
        "latin1": b"text/plain\n" + CATALOG,
        "regression_byte_order_mark": b"application/json\n\xef\xbb\xbf" + CATALOG,
        "regression_infinite_number": b"application/json\n" + CATALOG.replace(b'"cardCount":2', b'"cardCount":2,"x":1e400'),
    },
    "room_records_fuzzer": {
        "room": selected(0, ROOM),
        "seat": selected(1, SEAT),
        "chat_line": selected(2, CHAT),
        "private_settings_unknown": selected(3, {"format": "Extra"}),
        "rewind_request": selected(5, {"unit": "turn", "requesterPlayerId": 7}),
        "ranked_result": selected(6, RESULT),
        "clock": selected(8, CLOCK),
        "queue_status": selected(10, {"searching": True, "format": "extra", "joinedAtUtc": WHEN}),
        "leaderboard": selected(11, BOARD),
        "profile": selected(13, PROFILE),
    },
    "match_records_fuzzer": {
        "snapshot": selected(0, SNAPSHOT),
        "acknowledgement": selected(1, {"actionId": "client-action-1", "actionType": "endTurn", "playerId": "p1",
                                        "snapshot": SNAPSHOT, "error": {"code": "x", "message": "y"},
                                        "liveReplayCompletion": {"summary": SUMMARY, "handsFrames": [HANDS]}}),
        "summary": selected(2, SUMMARY),
        "frame": selected(3, FRAME),
        "replay": selected(4, {"summary": SUMMARY, "frames": [FRAME]}),
        "hands": selected(5, HANDS),
        "branch_state": selected(7, {"replayId": "rp", "state": BRANCH_STATE,
                                     "playmatIdsByPlayerId": {"p1": "m", "p2": 3}}),
        "branch_state_mid_battle": selected(7, {"replayId": "rp", "serverActionSequence": 9,
                                                "state": MID_BATTLE_STATE}),
        "state": selected(8, MID_BATTLE_STATE),
        "compact_state": selected(9, COMPACT_STATE),
        "compact_state_ordered": selected(9, {**COMPACT_STATE, "playerOrder": ["p2", "p1", "p3"]}),
        "definition": selected(10, GUARD),
        "definition_with_ability": selected(10, {**GUARD, "abilities": [{"key": "onPlay-1"}]}),
    },
    "compact_replay_fuzzer": {
        "replay": selected(0, COMPACT_REPLAY),
        "replay_without_actions": selected(0, {**COMPACT_REPLAY, "actions": []}),
        "wire": wire_payload(compact(COMPACT_REPLAY).encode()),
        # A small payload that inflates one byte past the bound.
        "regression_inflated_past_limit": wire_payload(b" " * (8 * 1024 * 1024 + 1)),
    },
    "social_records_fuzzer": {
        "social": selected(0, SOCIAL),
        "compact_social": selected(1, COMPACT_SOCIAL),
        "compact_repeated_id": selected(1, {"friendsOrder": ["a", "a"], "friendsById": {"a": FRIEND}}),
        "friend": selected(2, FRIEND),
        "message": selected(4, MESSAGE),
        "invite": selected(5, INVITE),
        "saved_deck": selected(9, {"id": "d", **DECK, "libraryOrder": 2, "cardDefinitions": [GUARD]}),
        "shared_deck": selected(10, {}),
    },
    # The first byte's low bit: 1 for the signed-in connection, 0 for the other.
    "request_handler_fuzzer": {
        "ping": selected(0, {"type": "ping", "requestId": "r", "payload": {}}),
        "list_decks": selected(1, {"type": "listDecks", "requestId": "r", "payload": {}}),
        "list_decks_signed_out": selected(0, {"type": "listDecks", "requestId": "r", "payload": {}}),
        "upsert_deck": selected(1, {"type": "upsertDeck", "requestId": "r", "mutationId": "m",
                                    "payload": {"deck": {"id": "d", **DECK}}}),
        "create_room": selected(1, {"type": "createPrivateRoom", "requestId": "r",
                                    "payload": {"deckId": "d", "format": "standard", "timerEnabled": False}}),
        "list_social": selected(1, {"type": "listSocial", "requestId": "r", "payload": {}}),
        "friend_request": selected(1, {"type": "sendFriendRequest", "requestId": "r", "mutationId": "m",
                                       "payload": {"username": "nobody"}}),
        "list_news": selected(1, {"type": "listNews", "requestId": "r", "payload": {"limit": 25}}),
        "set_language": selected(1, {"type": "setLanguage", "requestId": "r", "mutationId": "m",
                                     "payload": {"languageCode": "fr"}}),
        "resume": selected(0, {"type": "resumeSession", "requestId": "r", "payload": {"sessionToken": "x"}}),
        "submit_action": selected(1, {"type": "submitAction", "actionId": "a", "payload": {"action": {}}}),
        "submit_action_with_request_id": selected(1, {"type": "submitAction", "requestId": "r",
                                                      "payload": {"action": {}}}),
        "ranked_profile": selected(1, {"type": "getRankedProfile", "requestId": "r", "payload": {}}),
        "list_replays": selected(1, {"type": "listReplays", "requestId": "r", "payload": {}}),
    },
    # The first byte: the request (its value modulo five: register, login, changePassword,
    # setPassword, beginEmailChange); bit 3 for a connection signed in just before.
    "password_request_fuzzer": {
        "register": selected(0, {"email": "new@example.test", "password": PASSWORD, "confirmPassword": PASSWORD}),
        "login": selected(1, {"email": "fuzz@example.test", "password": PASSWORD}),
        "login_wrong": selected(1, {"email": "fuzz@example.test", "password": "not the password"}),
        "change_password": selected(2 | 8, {"currentPassword": PASSWORD, "password": "another horse battery",
                                            "confirmPassword": "another horse battery"}),
        "set_password": selected(3 | 8, {"password": PASSWORD, "confirmPassword": PASSWORD}),
        "begin_email_change": selected(4 | 8, {"email": "moved@example.test", "currentPassword": PASSWORD}),
    },
    "http_routes_fuzzer": {
        "verify": http("GET", "/account/verify?~verify~"),
        "verify_email_change": http("GET", "/account/verify?~change~"),
        "reset_page": http("GET", "/account/reset?~reset~"),
        "reset": http("POST", "/account/reset", b"~reset~&password=new+pass+phrase%2B1", FORM),
        "external_page": http("GET", "/account/external-sign-in?~external~"),
        "external": http("POST", "/account/external-sign-in", b"~external~&email=someone%40example.test", FORM),
        "news_image": http("HEAD", "/news/images/~news~?v=1"),
        "localization": http("GET", "/api/localization?language=fr", headers=b"If-None-Match: \"x\"\r\n"),
        "catalog": http("GET", "/api/cards/catalog?language=en"),
        "manifest": http("GET", "/download/manifest.json"),
        "download_range": http("GET", "/download/windows/files/zelk_online.exe", headers=b"Range: bytes=100-\r\n"),
        "download_spaced": http("HEAD", "/download/windows/files/data/a%20b.txt"),
        "picture": http("HEAD", "/assets/cards/small/TW01/TW01-002.jpg"),
        "pictures_manifest": http("GET", "/assets/cards/manifest.json"),
    },
    # The first byte: who starts; then pairs of bytes, each an action (see the target):
    # 0x03 in the first of a pair for the seat not offered anything, 0x0C for a choice.
    "match_relay_fuzzer": {
        "mulligans": bytes([1, 0, 0, 0, 0]),
        "opening_turns": bytes([0] + [value for pick in range(20) for value in (0, pick)]),
        "choices_naming_cards": bytes([1, 0, 0, 0, 0, 0x0C, 1, 0x0C, 3, 0, 1, 0x0C, 5, 0, 2, 0x0C, 7]),
        "wrong_seat": bytes([0, 3, 0, 3, 1, 0, 0]),
    },
    # The first byte: the file (0 account secrets, 1 a card cache row, 2 the running
    # client's marker, 3 an update's staging marker, 4 a health answer).
    "client_files_fuzzer": {
        "account_secrets": b"\x00" + compact({"account_session_token": "t0k3n", "other": 3}).encode(),
        "card_row": b"\x01" + compact(catalog_card("TW01-001")).encode(),
        "card_row_damaged": b"\x01" + b'{"id":"TW01-001","category":7}',
        "session_marker": b"\x02" + b'{"startedAtUtc":"2026-12-01T10:00:00.000Z","processId":4242}',
        "staging_marker": b"\x03" + b'{"version":"0.15.0","sha256":"ab"}',
        "staging_marker_other": b"\x03" + b'{"version":"0.14.0","sha256":"ab"}',
        "health": b"\x04" + b'{"ok":true,"environment":"production","activeMatches":2,"rooms":3,"connections":9}',
        # Faults once found: counts past every integer, past the score's range or past the
        # signed range (read as negative), a marker's version cut short at a NUL, and a
        # marker whose key holds an escape JSON does not have (no marker at all).
        "regression_health_count_past_range": b"\x04" + b'{"ok":true,"environment":"production","activeMatches":1e300}',
        "regression_health_count_past_score":
            b"\x04" + b'{"ok":true,"environment":"production","activeMatches":9223372036854775807}',
        "regression_health_count_past_signed_range":
            b"\x04" + b'{"ok":true,"environment":"production","connections":18446744073709551615}',
        "regression_staging_marker_with_nul": b"\x03" + b'{"version":"0.15.0\\u0000old","sha256":"ab"}',
        "regression_staging_marker_with_invalid_escape": b"\x03" + b'{"version":"0.15.0","sha\\256":"ab"}',
    },
}

for target, files in seeds.items():
    folder = ROOT / target
    shutil.rmtree(folder, ignore_errors=True)
    folder.mkdir(parents=True)
    for name, data in files.items():
        (folder / name).write_bytes(data)
