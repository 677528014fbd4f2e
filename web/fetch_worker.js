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
  return bytes;
}

onmessage = ({ data: { name, want } }) => {
  fetchChecked(name, want).then((bytes) => postMessage({ bytes }, [bytes.buffer]),
                                (e) => postMessage({ error: e.message, values: e.values || {} }));
};
