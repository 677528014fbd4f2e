// Fetches one of the game's downloads off the page's thread and checks it whole (its size and
// SHA-256 from korvalin.files.json); a gzip'd pack comes back unpacked. Asked with
// { name, want }, it answers { progress } as bytes come, then { bytes } or { error }: a French
// text with {blanks} and their values (sizes in bytes), which the page translates and fills.
'use strict';

// A failure to tell the page; named as the page's own translating call so that the catalogue
// collects its texts.
function trf(text, values) {
  const e = new Error(text);
  e.values = values;
  return e;
}

async function fetchChecked(name, want) {
  let response;
  try {
    response = await fetch(name, { cache: 'no-cache' });
  } catch (e) {
    throw trf('impossible de joindre le serveur pour {file}', { file: name });
  }
  if (!response.ok) {
    throw trf('{file} : le serveur répond {status}', { file: name, status: response.status });
  }
  // A server that sends a file with a gzip encoding of its own hands over the unpacked bytes.
  const whole = want;
  const encoded = !!response.headers.get('Content-Encoding');
  if (encoded && want.unpacked) want = want.unpacked;
  const parts = [];
  let size = 0;
  try {
    const reader = response.body.getReader();
    for (;;) {
      const { done, value } = await reader.read();
      if (done) break;
      parts.push(value);
      size += value.length;
      if (size > want.size) break;
      postMessage({ progress: encoded ? size * whole.size / want.size : size });
    }
  } catch (e) {
    throw trf('{file} : le téléchargement s\'est interrompu ({size} reçus)', { file: name, size });
  }
  if (size !== want.size) {
    throw trf('{file} est incomplet ou abîmé : {size} reçus, {wanted} attendus',
              { file: name, size, wanted: want.size });
  }
  let bytes = new Uint8Array(size);
  for (let at = 0, i = 0; i < parts.length; at += parts[i].length, i++) bytes.set(parts[i], at);
  // Pages served over plain HTTP to another machine have no crypto.subtle: the size alone
  // then stands guard.
  if (self.crypto && crypto.subtle) {
    const digest = new Uint8Array(await crypto.subtle.digest('SHA-256', bytes));
    if ([...digest].map((b) => b.toString(16).padStart(2, '0')).join('') !== want.sha256)
      throw trf('{file} est abîmé : son empreinte SHA-256 n\'est pas la bonne', { file: name });
  }
  if (name.endsWith('.pack') && bytes[0] === 0x1f && bytes[1] === 0x8b) {
    const stream = new Blob([bytes]).stream().pipeThrough(new DecompressionStream('gzip'));
    bytes = new Uint8Array(await new Response(stream).arrayBuffer());
  }
  return name.endsWith('.pack') ? picturesAsBmp(name, bytes) : bytes;
}

// A pack's records: [path length (u32 LE), path, size (u32 LE), bytes].
function records(bytes) {
  const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.length);
  const list = [];
  for (let at = 0; at + 8 <= bytes.length;) {
    const pathLength = view.getUint32(at, true);
    const size = view.getUint32(at + 4 + pathLength, true);
    const start = at + 8 + pathLength;
    list.push({ path: bytes.subarray(at + 4, start - 4),
                data: bytes.subarray(start, start + size) });
    at = start + size;
  }
  return list;
}

const isWebp = (d) => d.length > 12 && String.fromCharCode(...d.subarray(0, 4)) === 'RIFF' &&
                      String.fromCharCode(...d.subarray(8, 12)) === 'WEBP';

// The pictures web_media.py sent as lossless WebP, decoded by the browser and written again as
// the 16-bit 5-6-5 BMP they were made from, byte for byte: the game reads its BMPs only.
async function picturesAsBmp(name, bytes) {
  const list = records(bytes);
  const todo = list.filter((r) => isWebp(r.data));
  if (!todo.length) return bytes;
  // Shared among helpers of this same script, each a thread of its own, where the browser
  // lets a Worker start Workers; a few at once in each: a decoded picture is a full-colour copy
  // until written.
  const helpers = typeof Worker === 'function' ? kHelpers : 0;
  const groups = Array.from({ length: Math.max(helpers, 1) }, () => []);
  todo.forEach((r, i) => groups[i % groups.length].push(r));
  await Promise.all(groups.map(async (group) => {
    let bmps;
    try {
      // A helper gets copies: the records are views of the one unpacked pack.
      bmps = helpers ? await inHelper(group.map((r) => r.data.slice()))
                     : await decodeAll(group.map((r) => r.data));
    } catch (e) {
      throw trf('{file} : une image n\'a pas pu être lue ({picture})',
                { file: name, picture: new TextDecoder().decode(group[e.index || 0].path) });
    }
    group.forEach((r, i) => { r.data = bmps[i]; });
  }));
  const out = new Uint8Array(list.reduce((t, r) => t + 8 + r.path.length + r.data.length, 0));
  const view = new DataView(out.buffer);
  let at = 0;
  for (const r of list) {
    view.setUint32(at, r.path.length, true);
    out.set(r.path, at + 4);
    view.setUint32(at + 4 + r.path.length, r.data.length, true);
    out.set(r.data, at + 8 + r.path.length);
    at += 8 + r.path.length + r.data.length;
  }
  return out;
}

// Bottom-up rows, BI_BITFIELDS with the 5-6-5 masks: as web_media.bmp_565 writes it.
async function bmpFromWebp(data) {
  const image = await createImageBitmap(new Blob([data], { type: 'image/webp' }),
                                        { colorSpaceConversion: 'none', premultiplyAlpha: 'none' });
  const w = image.width, h = image.height;
  const ctx = new OffscreenCanvas(w, h).getContext('2d', { willReadFrequently: true });
  ctx.drawImage(image, 0, 0);
  image.close();
  const rgba = ctx.getImageData(0, 0, w, h).data;
  const stride = (w * 2 + 3) & ~3;
  const out = new Uint8Array(66 + stride * h);
  const v = new DataView(out.buffer);
  out.set([0x42, 0x4d]);
  const header = [[2, out.length], [10, 66], [14, 40], [18, w], [22, h], [30, 3],
                  [34, stride * h], [38, 2835], [42, 2835], [54, 0xF800], [58, 0x07E0],
                  [62, 0x001F]];
  for (const [at, value] of header) v.setUint32(at, value, true);
  v.setUint16(26, 1, true);  // planes
  v.setUint16(28, 16, true);  // bits a pixel
  for (let y = 0; y < h; y++) {
    const row = 66 + (h - 1 - y) * stride;
    for (let x = 0, i = y * w * 4; x < w; x++, i += 4) {
      const pixel = ((rgba[i] >> 3) << 11) | ((rgba[i + 1] >> 2) << 5) | (rgba[i + 2] >> 3);
      v.setUint16(row + x * 2, pixel, true);
    }
  }
  return out;
}

const kHelpers = 3;

// The pictures as BMPs, four decoded at once; a failure names the picture by its index.
async function decodeAll(webps) {
  const bmps = [];
  let next = 0;
  await Promise.all([0, 1, 2, 3].map(async () => {
    for (let i = next++; i < webps.length; i = next++) {
      try {
        bmps[i] = await bmpFromWebp(webps[i]);
      } catch (e) {
        throw Object.assign(new Error('unreadable'), { index: i });
      }
    }
  }));
  return bmps;
}

function inHelper(webps) {
  return new Promise((resolve, reject) => {
    const helper = new Worker('fetch_worker.js');
    helper.onmessage = ({ data }) => {
      helper.terminate();
      if (data.bmps) resolve(data.bmps);
      else reject(Object.assign(new Error('unreadable'), { index: data.index }));
    };
    helper.onerror = () => {
      helper.terminate();
      reject(new Error('no helper'));
    };
    helper.postMessage({ webps }, webps.map((w) => w.buffer));
  });
}

// Asked for a download ({ name, want }), or, as a helper, for pictures to decode ({ webps }).
onmessage = ({ data: { name, want, webps } }) => {
  if (webps) {
    decodeAll(webps).then((bmps) => postMessage({ bmps }, bmps.map((b) => b.buffer)),
                          (e) => postMessage({ index: e.index }));
    return;
  }
  fetchChecked(name, want).then((bytes) => postMessage({ bytes }, [bytes.buffer]),
                                (e) => postMessage({ error: e.message, values: e.values || {} }));
};
