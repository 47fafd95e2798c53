#!/usr/bin/env python3
"""Writes the seed corpora of the targets for the login's replies, the question history, the
client's own files, the settings files, stockname.data and the GBK/UTF-8 conversions into
corpus/<target>/: each file as the programs write it and as damage or another program leaves it."""

import json
import os
import struct

from make_trading_corpus import write_seeds

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "corpus")


def login_replies():
    ok = {"status": 1, "msg": "登录成功", "result": {"userNo": 10086, "displayName": "张伟", "userId": "u-10086",
                                                  "fastRegAddGroupQQLink": "http://qm.example/abc",
                                                  "latestLoginMills": 1765900000000, "stkAccount": 880001,
                                                  "stkAccountGroup": 2}}
    yield "login_ok", b"\x00" + json.dumps(ok, ensure_ascii=False).encode()
    yield "login_escaped", b"\x00" + json.dumps(ok).encode()
    yield "login_refused", b"\x00" + json.dumps({"status": 0, "msg": "密码错误", "result": None}, ensure_ascii=False).encode()
    yield "login_kinds_swapped", b"\x00" + json.dumps(
        {"status": "1", "msg": 5, "result": [1, 2], "latestLoginMills": "x"}).encode()
    yield "login_numbers_out_of_range", b"\x00" + json.dumps(
        {"status": 1e300, "result": {"userNo": -1e40, "latestLoginMills": 1e30, "stkAccount": 2 ** 63}}).encode()
    yield "login_cut", b"\x00" + json.dumps(ok).encode()[:40]
    yield "login_html", b"\x00<html><body>502 Bad Gateway</body></html>"
    yield "guest_ok", b"\x01" + json.dumps({"status": 1, "msg": "", "result": "游客1234"}, ensure_ascii=False).encode()
    yield "guest_number", b"\x01" + json.dumps({"status": 1, "result": 1234}).encode()
    yield "guest_array_root", b"\x01[1,2,3]"
    yield "guest_empty", b"\x01"


def question_history():
    entry = lambda t, name, q, published="true": {"submitTime": str(t), "name": name, "question": q, "published": published}
    good = {"code": "0", "qaList": [entry(1765900000000, "学员甲", "今天的指数怎么看？"),
                                    entry(1765900060000, "学员乙", "不公开", "false"),
                                    entry(1765900120000, "学员丙", "仓位多少合适")]}
    yield "two_published", json.dumps(good, ensure_ascii=False).encode()
    yield "escaped", json.dumps(good).encode()
    yield "code_not_zero", json.dumps({"code": "1", "qaList": [entry(1, "a", "b")]}).encode()
    yield "list_of_kinds", json.dumps({"code": "0", "qaList": [1, "x", None, [], {"published": True},
                                                                 entry("abc", 5, None)]}).encode()
    yield "list_not_array", json.dumps({"code": "0", "qaList": {"a": 1}}).encode()
    yield "huge_time", json.dumps({"code": "0", "qaList": [entry("99999999999999999999999", "a", "b"),
                                                            entry("-9223372036854775808", "c", "d")]}).encode()
    yield "cut_short", json.dumps(good).encode()[:60]
    yield "array_root", b"[{\"code\":\"0\"}]"
    yield "nested_moderately", b'{"code":"0","x":' + b"[" * 64 + b"]" * 64 + b"}"
    yield "empty", b""


def client_files():
    head = lambda flag, name, field=b"": struct.pack("<i128s128s", flag, name, field)
    yield "user_dat_plain", b"\x00" + head(1, "张伟".encode("gbk"), b"jilan2026")
    yield "user_dat_protected_garbage", b"\x00" + head(1, b"zhangwei88") + struct.pack("<I", 8) + b"notsealed"
    yield "user_dat_length_past_end", b"\x00" + head(0, b"lixiaomei") + struct.pack("<I", 0xFFFFFFF0) + b"abc"
    yield "user_dat_name_fills_field", b"\x00" + head(1, b"n" * 128, b"p" * 128)
    yield "user_dat_short", b"\x00" + head(1, b"a")[:100]
    yield "user_dat_head_and_two", b"\x00" + head(1, b"a") + b"\x01\x00"
    name = "快速注册".encode("gbk")
    yield "quick_plain", b"\x01" + struct.pack("<H", len(name)) + name + b"meimei666"
    yield "quick_name_with_zero", b"\x01" + struct.pack("<H", 6) + b"ab\x00cde" + b"pw\x00rest"
    yield "quick_long_files", b"\x01" + struct.pack("<H", 300) + b"u" * 300 + b"p" * 300
    yield "quick_empty", b"\x01"
    yield "nickname", b"\x02" + "游客1234".encode("gbk")
    yield "nickname_long", b"\x02" + b"n" * 400
    yield "nickname_zero_inside", b"\x02abc\x00def"
    yield "version", b"\x03" + b"1.0.3.26\r\n"
    yield "version_full_field", b"\x03" + b"9" * 40
    yield "version_empty", b"\x03"
    record = ("[Uninstall]\nDisplayName=吉澜学堂\nPublisher=吉澜\nUninstallString=\"/opt/vq/vq_Uninstall\"\n"
              "InstallLocation=/opt/vq\nDisplayVersion=1.0.3\nScope=user\n"
              "[Files]\nvqClient\nlib/libx.so\nres/a b.png\n[Folders]\nlib\nres\n"
              "[Entries]\n/home/u/Desktop/vqClient.desktop\n")
    yield "record", b"\x04" + record.encode()
    yield "record_escapes", b"\x04" + (
        "[Uninstall]\nk=v=w\n=empty\n[Files]\n../etc/passwd\n/etc/passwd\na/../../b\nok/../x\n..\n"
        "[Folders]\n.\n./a\n[Entries]\n/x/../y.desktop\nrelative.desktop\n/a/b.sh\n/ok.desktop\n").encode()
    yield "record_crlf", b"\x04" + record.replace("\n", "\r\n").encode()
    yield "record_no_uninstall", b"\x04[Files]\na\n"
    yield "record_control_chars", b"\x04[Uninstall]\nName=a\x01b\n[Files]\nf\x7fg\n"


def settings_files():
    config = ("[client]\nguestid=0123456789ABCDEF0123456789ABCDEF\nservicephone=400-000-0000\nserver=127.0.0.1\n"
              "[web]\nwebhost=http://127.0.0.1:8080\ncoursehost=127.0.0.1:8081/course\n"
              "[arp]\nhost=127.0.0.1\nport=61616\nuser=u\npassword=p\ncontext_path=vq\n"
              "[update]\nupdatehost=http://127.0.0.1:8082\n[HQ]\nexe=tdx.exe,,hexin.exe,\n")
    yield "config", b"\x00" + config.encode()
    yield "config_gbk_crlf", b"\x00" + config.replace("\n", "\r\n").replace("400-000-0000", "客服热线").encode("gbk")
    yield "config_long_values", b"\x00" + ("[arp]\nhost=" + "h" * 700 + "\ncontext_path=" + "c" * 700 + "\nport=99999\n"
                                           "[update]\nupdatehost=" + "u" * 700 + "\n[HQ]\nexe=" + ",a" * 400 + "\n").encode()
    yield "config_bad_port", b"\x00[arp]\nport=-5\nhost=\n"
    yield "config_empty", b"\x00"
    yield "config_no_sections", b"\x00host=1\n=2\n[\n]\n[arp\nport\n"
    hq = "[HQ]\ndefaultexe=C:\\new_tdx\\TdxW.exe\ndefaultname=通达信\n"
    yield "hqconfig", b"\x01" + hq.encode("gbk")
    yield "hqconfig_slashes", b"\x01[HQ]\ndefaultexe=/opt/tdx/TdxW.exe\ndefaultname=tdx\n"
    yield "hqconfig_no_slash", b"\x01[HQ]\ndefaultexe=TdxW.exe\n"
    yield "hqconfig_long", b"\x01[HQ]\ndefaultexe=" + b"x" * 600 + b"\ndefaultname=" + b"y" * 600 + b"\n"
    yield "hqconfig_quoted_blanks", b"\x01[HQ]\ndefaultexe = \"C:\\a b\\c.exe\" \r\ndefaultname=  n ; c\n"


def stock_names():
    record = lambda market, code, name: struct.pack("<I32s", (market << 24) | code, name)
    names = b"".join(record(1 if c < 500000 else 2, 600000 + c if c < 500000 else c, ("股票%d" % c).encode("gbk"))
                     for c in range(1200))
    yield "fresh_table", struct.pack("<ii", 20261216, 1200) + names
    yield "small_table", struct.pack("<ii", 20261216, 3) + names[:3 * 36]
    yield "count_wrong", struct.pack("<ii", 20261216, 999999) + names[:36 * 1001]
    yield "cut_in_record", struct.pack("<ii", 20261216, 2) + names[:36 + 20]
    yield "name_fills_field", struct.pack("<ii", 1, 1) + record(1, 600000, b"x" * 32)
    yield "same_code_twice", struct.pack("<ii", 1, 2) + record(1, 600000, b"a") + record(2, 600000, b"b")
    yield "head_only", struct.pack("<ii", 0, 0)
    yield "short_head", b"\x01\x02\x03"
    yield "empty", b""


def text_convert():
    yield "chinese_utf8", "今天的指数怎么看？仓位 50%".encode()
    yield "chinese_gbk", "今天的指数怎么看？仓位 50%".encode("gbk")
    yield "ascii", b"plain text, 1.0.3"
    yield "emoji", "上涨📈".encode()
    yield "latin", "café à la carte ß".encode()
    yield "broken_utf8", b"\xe4\xbb\x8a\xe5\xa4" + b"\xc3" + b"\xff\xfe" + b"ok"
    yield "broken_gbk", b"\x81\x30\xb9\xfa\xb9" + b"\x80\xff"
    yield "surrogates", b"\xed\xa0\x80\xed\xb0\x80"
    yield "overlong", b"\xc0\xaf\xe0\x80\xaf"
    yield "zero_inside", b"a\x00\xb9\xfa\x00b"
    yield "long", ("行情" * 2000).encode()


TARGETS = {"login_replies": login_replies, "question_history": question_history, "client_files": client_files,
           "settings_files": settings_files, "stock_names": stock_names, "text_convert": text_convert}


def main():
    for target, make in TARGETS.items():
        write_seeds(os.path.join(ROOT, target), make())


if __name__ == "__main__":
    main()
