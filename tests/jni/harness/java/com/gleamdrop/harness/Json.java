package com.gleamdrop.harness;

import java.util.ArrayList;
import java.util.LinkedHashMap;
import java.util.List;
import java.util.Map;

/**
 * Reads the probe's JSON: objects become maps, arrays lists, numbers doubles. Enough JSON for
 * what the library writes (no escapes beyond the simple ones); anything else is an error.
 */
final class Json {
    private final String text;
    private int at = 0;

    private Json(String text) {
        this.text = text;
    }

    static Object parse(String text) {
        final Json p = new Json(text);
        final Object v = p.value();
        p.blanks();
        if (p.at != text.length()) throw p.error("text after the value");
        return v;
    }

    @SuppressWarnings("unchecked")
    static Map<String, Object> object(Object v) {
        if (!(v instanceof Map)) throw new IllegalArgumentException("not an object: " + v);
        return (Map<String, Object>) v;
    }

    @SuppressWarnings("unchecked")
    static List<Object> array(Object v) {
        if (!(v instanceof List)) throw new IllegalArgumentException("not an array: " + v);
        return (List<Object>) v;
    }

    static double number(Object v) {
        if (!(v instanceof Double)) throw new IllegalArgumentException("not a number: " + v);
        return (Double) v;
    }

    private Object value() {
        blanks();
        if (at >= text.length()) throw error("end of text");
        final char c = text.charAt(at);
        if (c == '{') return parseObject();
        if (c == '[') return parseArray();
        if (c == '"') return parseString();
        if (text.startsWith("true", at)) {
            at += 4;
            return Boolean.TRUE;
        }
        if (text.startsWith("false", at)) {
            at += 5;
            return Boolean.FALSE;
        }
        if (text.startsWith("null", at)) {
            at += 4;
            return null;
        }
        return parseNumber();
    }

    private Map<String, Object> parseObject() {
        final Map<String, Object> out = new LinkedHashMap<>();
        ++at;
        blanks();
        if (peek() == '}') {
            ++at;
            return out;
        }
        for (; ; ) {
            blanks();
            final String key = parseString();
            blanks();
            expect(':');
            out.put(key, value());
            blanks();
            if (peek() == ',') {
                ++at;
                continue;
            }
            expect('}');
            return out;
        }
    }

    private List<Object> parseArray() {
        final List<Object> out = new ArrayList<>();
        ++at;
        blanks();
        if (peek() == ']') {
            ++at;
            return out;
        }
        for (; ; ) {
            out.add(value());
            blanks();
            if (peek() == ',') {
                ++at;
                continue;
            }
            expect(']');
            return out;
        }
    }

    private String parseString() {
        expect('"');
        final StringBuilder out = new StringBuilder();
        while (at < text.length()) {
            final char c = text.charAt(at++);
            if (c == '"') return out.toString();
            if (c == '\\') {
                if (at >= text.length()) break;
                final char e = text.charAt(at++);
                switch (e) {
                    case 'n':
                        out.append('\n');
                        break;
                    case 't':
                        out.append('\t');
                        break;
                    default:
                        out.append(e);
                        break;
                }
            } else {
                out.append(c);
            }
        }
        throw error("unterminated string");
    }

    private Double parseNumber() {
        final int start = at;
        while (at < text.length() && "+-0123456789.eE".indexOf(text.charAt(at)) >= 0) ++at;
        if (start == at) throw error("unexpected character");
        return Double.valueOf(text.substring(start, at));
    }

    private void blanks() {
        while (at < text.length() && Character.isWhitespace(text.charAt(at))) ++at;
    }

    private char peek() {
        return at < text.length() ? text.charAt(at) : '\0';
    }

    private void expect(char c) {
        if (peek() != c) throw error("expected '" + c + "'");
        ++at;
    }

    private IllegalArgumentException error(String what) {
        return new IllegalArgumentException("JSON: " + what + " at " + at);
    }
}
